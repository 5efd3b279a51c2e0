#pragma once

#include "Models/Settings/AppAppearanceMode.h"
#include "Models/Settings/InterfaceLanguage.h"

#include <QStringList>

#include <functional>
#include <memory>

class AutostartStore;
class FolderChooser;
class SettingsFile;

// What the settings store talks to; tests give a settings file in a temporary folder and fakes.
struct CaptureSettingsEnvironment {
    std::shared_ptr<SettingsFile> settings;  // read and written only by a persisting store
    std::shared_ptr<AutostartStore> autostart;
    QString picturesDirectory;
    InterfaceLanguage launchLanguage = InterfaceLanguage::english;  // the language this run shows
    std::function<QStringList()> systemLanguages;
    // Given by the views (CaptureSettingsStore::attachViews) in the application.
    std::function<void(AppAppearanceMode)> applyAppearance;
    std::shared_ptr<FolderChooser> folderChooser;

    // The user's settings file (opened only for a persisting store, so that a store that does not
    // persist never touches it), the XDG autostart entry for this executable, the desktop's languages.
    static CaptureSettingsEnvironment user(bool persistToDisk);
};
