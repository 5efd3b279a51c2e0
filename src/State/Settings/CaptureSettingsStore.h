#pragma once

#include "Models/Settings/AppAppearanceMode.h"
#include "Models/Capture/CaptureRegionRecord.h"
#include "Models/ExportOptions.h"
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/Settings/SettingsTab.h"
#include "Models/Capture/WindowCaptureShadowStyle.h"
#include "State/Settings/CaptureSettingsEnvironment.h"
#include "State/Settings/CaptureSettingsTable.h"
#include "State/Settings/HotkeySettings.h"
#include "State/Settings/LoginItem.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class FolderChooser;
class SettingsFile;

// Accessor, setter, change signal and member of one row of the settings table.
#define KORVANE_SETTING_MEMBERS(Type, name, setter, key, fallback, Rule) \
public:                                                                  \
    const Type& name() const { return name##_; }                         \
    void setter(Type value);                                             \
    Q_SIGNAL void name##Changed();                                       \
                                                                         \
private:                                                                 \
    Type name##_ = fallback;

// Every capture and application setting. Values are read once at creation; each setting is written
// under its own "korvane.settings." key when it changes to a different value, and only by a
// persisting store. The plain settings come from CaptureSettingsTable.h; the hot keys, the export
// options, the last region, the language and the login item have pieces of their own. Main thread only.
class CaptureSettingsStore : public QObject {
    Q_OBJECT

public:
    explicit CaptureSettingsStore(bool persistToDisk, QObject* parent = nullptr);
    CaptureSettingsStore(bool persistToDisk, CaptureSettingsEnvironment environment, QObject* parent = nullptr);
    ~CaptureSettingsStore() override;

    static HotkeyMap defaultHotkeysMap() { return HotkeySettings::defaults(); }
    // The interface language stored in a settings file (what the next launch uses).
    static InterfaceLanguage storedInterfaceLanguage(const SettingsFile& settings);

    // What the store needs from the views: the application's look and a folder dialog.
    void attachViews(std::function<void(AppAppearanceMode)> applyAppearance,
                     std::shared_ptr<FolderChooser> folderChooser);

    // Told after the change; assigned by the capture coordinator.
    std::function<void()> onHotkeysChanged;
    std::function<void(AppAppearanceMode)> onAppearanceChanged;
    std::function<void(bool)> onMenuBarPreferenceChanged;

    bool persistToDisk() const { return persistToDisk_; }
    InterfaceLanguage launchLanguage() const { return launchLanguage_; }

    SettingsTab selectedSettingsTab() const { return selectedSettingsTab_; }
    void setSelectedSettingsTab(SettingsTab tab);
    const QStringList& systemLanguages() const { return systemLanguages_; }
    InterfaceLanguage interfaceLanguage() const { return interfaceLanguage_; }
    void setInterfaceLanguage(InterfaceLanguage language);
    bool launchAtLogin() const { return launchAtLogin_; }
    void setLaunchAtLogin(bool on);
    // Never set on Linux (an autostart entry needs no approval); kept for the settings window.
    bool launchAtLoginRequiresApproval() const { return launchAtLoginRequiresApproval_; }
    const HotkeyMap& hotkeys() const { return hotkeys_; }
    // Why the settings file cannot be written, with its path; empty while writing works.
    const QString& writeProblem() const { return writeProblem_; }
    void setHotkeys(const HotkeyMap& map);
    const ExportOptions& exportOptions() const { return exportOptions_; }
    void setExportOptions(const ExportOptions& options);
    const std::optional<CaptureRegionRecord>& lastCaptureRegion() const { return lastCaptureRegion_; }
    void setLastCaptureRegion(const std::optional<CaptureRegionRecord>& region);

    ExportFormat quickSaveFormat() const { return exportOptions_.format; }
    void setQuickSaveFormat(ExportFormat format);
    double quickSaveQuality() const { return exportOptions_.quality; }
    // Clamped to 0.4…1; changes of 0.001 or less are ignored.
    void setQuickSaveQuality(double quality);
    const ExportOptions& quickSaveExportOptions() const { return exportOptions_; }

    // Hot keys: one combination serves one action; binding it elsewhere unbinds the old owner.
    std::optional<GlobalHotkeyCombo> hotkey(CaptureActionKind action) const;
    void setHotkey(const std::optional<GlobalHotkeyCombo>& combo, CaptureActionKind action);
    void resetHotkeysToDefaults();
    void resetSaveDirectoryToDefault();
    void resetFilenameTemplateToDefault();

    void refreshSystemLanguages();
    // Whether the language this run shows differs from the one the current choice gives.
    bool languageRestartNeeded() const;
    void applyAppearanceToApp() const;
    bool canUseLoginItem() const { return loginItem_.isAvailable(); }
    void refreshLaunchAtLoginStatus();
    // The folder for saved captures: the path trimmed, "~" expanded; blank → Pictures.
    QUrl saveDirectoryURL() const;
    enum class FolderChoice { cancelled, chosen, notWritable };
    // A modal folder chooser; confirming a folder we can write into sets saveDirectoryPath, any
    // other folder is refused and leaves it alone.
    FolderChoice chooseSaveDirectoryDialog();

signals:
    void selectedSettingsTabChanged();
    void systemLanguagesChanged();
    void interfaceLanguageChanged();
    void launchAtLoginChanged();
    void hotkeysChanged();
    void exportOptionsChanged();
    void lastCaptureRegionChanged();
    // The settings file could not be written (said once per run of failures; `problem` says where and
    // why), or can be written again (`problem` empty).
    void writeProblemChanged(const QString& problem);

private:
    void load();
    void writeHotkeys();
    void write(const char* key, const QVariant& value);
    void remove(const char* key);
    // Assigns and notifies when different; returns whether it changed.
    template <typename T>
    bool assign(T& member, const T& value, void (CaptureSettingsStore::*signal)());
    // A table row's setter: keeps the rule's value for it, writes that, notifies when it changed.
    template <typename Rule, typename T>
    void change(T& member, const T& value, const char* key, void (CaptureSettingsStore::*signal)());

    bool persistToDisk_;
    CaptureSettingsEnvironment environment_;
    LoginItem loginItem_;
    InterfaceLanguage launchLanguage_;
    SettingsTab selectedSettingsTab_ = SettingsTab::general;
    QStringList systemLanguages_;
    InterfaceLanguage interfaceLanguage_ = InterfaceLanguage::system;
    bool launchAtLogin_ = false;
    bool launchAtLoginRequiresApproval_ = false;
    HotkeyMap hotkeys_;
    ExportOptions exportOptions_;
    std::optional<CaptureRegionRecord> lastCaptureRegion_;
    bool isSyncingLaunchAtLoginFromSystem_ = false;
    QString writeProblem_;

    KORVANE_CAPTURE_SETTINGS(KORVANE_SETTING_MEMBERS)
};

#undef KORVANE_SETTING_MEMBERS
