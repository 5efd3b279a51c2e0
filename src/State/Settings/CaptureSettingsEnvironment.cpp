/*
 * Fills the environment with the desktop's own services. The appearance callback and the folder
 * chooser stay empty until views attach them, and `settings` stays null without persistence, so
 * the store checks all three before use.
 */
#include "State/Settings/CaptureSettingsEnvironment.h"

#include "Engine/ImageIOHelper.h"
#include "Models/AppIdentity.h"
#include "Models/Settings/InterfaceLanguages.h"
#include "Models/L10n.h"
#include "Platform/Settings/TypedSettings.h"
#include "Platform/Desktop/XdgAutostartStore.h"

#include <QCoreApplication>

CaptureSettingsEnvironment CaptureSettingsEnvironment::user(bool persistToDisk) {
    CaptureSettingsEnvironment environment;
    if (persistToDisk) environment.settings = TypedSettings::openUserSettings();
    environment.autostart = std::make_shared<XdgAutostartStore>(
        XdgAutostartStore::defaultDirectory(), QCoreApplication::applicationFilePath(),
        QStringList{QString::fromLatin1(AppIdentity::autostartArgument)});
    environment.picturesDirectory = ImageIOHelper::picturesDirectory();
    environment.launchLanguage = L10n::language();
    // A callable, not a list, so that each refresh makes a new call.
    environment.systemLanguages = [] { return InterfaceLanguages::systemLanguages(); };
    return environment;
}
