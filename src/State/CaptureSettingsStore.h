#pragma once

#include "Models/AppAppearanceMode.h"
#include "Models/CaptureActionKind.h"
#include "Models/CaptureRegionRecord.h"
#include "Models/ExportOptions.h"
#include "Models/GlobalHotkeyCombo.h"
#include "Models/InterfaceLanguage.h"
#include "Models/SettingsTab.h"
#include "Models/WindowCaptureShadowStyle.h"

#include <QMap>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AutostartStore;

using HotkeyMap = QMap<CaptureActionKind, GlobalHotkeyCombo>;

// What the settings store talks to; tests give a settings file in a temporary folder and fakes.
struct CaptureSettingsEnvironment {
    std::shared_ptr<QSettings> settings;   // read and written only by a persisting store
    std::shared_ptr<AutostartStore> autostart;
    QString picturesDirectory;
    InterfaceLanguage launchLanguage = InterfaceLanguage::english;  // the language this run shows
    std::function<QStringList()> systemLanguages;
    std::function<void(AppAppearanceMode)> applyAppearance;

    // The user's settings file, the XDG autostart entry for this executable, the desktop's languages.
    static CaptureSettingsEnvironment user();
};

// Every capture and application setting. Values are read once at creation; each setting is written
// under its own "korvane.settings." key when it changes to a different value, and only by a
// persisting store. Main thread only.
class CaptureSettingsStore : public QObject {
    Q_OBJECT

public:
    explicit CaptureSettingsStore(bool persistToDisk, QObject* parent = nullptr);
    CaptureSettingsStore(bool persistToDisk, CaptureSettingsEnvironment environment, QObject* parent = nullptr);
    ~CaptureSettingsStore() override;

    static HotkeyMap defaultHotkeysMap();
    // The interface language stored in a settings file (what the next launch uses).
    static InterfaceLanguage storedInterfaceLanguage(QSettings& settings);

    // Told after the change; assigned by the capture coordinator.
    std::function<void()> onHotkeysChanged;
    std::function<void(AppAppearanceMode)> onAppearanceChanged;
    std::function<void(bool)> onMenuBarPreferenceChanged;

    bool persistToDisk() const { return m_persistToDisk; }
    InterfaceLanguage launchLanguage() const { return m_launchLanguage; }

    SettingsTab selectedSettingsTab() const { return m_selectedSettingsTab; }
    void setSelectedSettingsTab(SettingsTab tab);
    const QStringList& systemLanguages() const { return m_systemLanguages; }
    InterfaceLanguage interfaceLanguage() const { return m_interfaceLanguage; }
    void setInterfaceLanguage(InterfaceLanguage language);
    AppAppearanceMode appearance() const { return m_appearance; }
    void setAppearance(AppAppearanceMode mode);
    bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool on);
    // Never set on Linux (an autostart entry needs no approval); kept for the settings window.
    bool launchAtLoginRequiresApproval() const { return m_launchAtLoginRequiresApproval; }
    bool keepRunningInMenuBar() const { return m_keepRunningInMenuBar; }
    void setKeepRunningInMenuBar(bool on);
    bool hideMainWindowDuringCapture() const { return m_hideMainWindowDuringCapture; }
    void setHideMainWindowDuringCapture(bool on);
    WindowCaptureShadowStyle windowShadowStyle() const { return m_windowShadowStyle; }
    void setWindowShadowStyle(WindowCaptureShadowStyle style);
    bool includeCursor() const { return m_includeCursor; }
    void setIncludeCursor(bool on);
    bool showCaptureMagnifier() const { return m_showCaptureMagnifier; }
    void setShowCaptureMagnifier(bool on);
    // Only 3 or 5 is kept; any other value becomes 3.
    int timerDelaySeconds() const { return m_timerDelaySeconds; }
    void setTimerDelaySeconds(int seconds);
    bool autoCopyToClipboard() const { return m_autoCopyToClipboard; }
    void setAutoCopyToClipboard(bool on);
    bool copyOnClose() const { return m_copyOnClose; }
    void setCopyOnClose(bool on);
    bool openInEditorAfterCapture() const { return m_openInEditorAfterCapture; }
    void setOpenInEditorAfterCapture(bool on);
    const HotkeyMap& hotkeys() const { return m_hotkeys; }
    void setHotkeys(const HotkeyMap& map);
    const QString& saveDirectoryPath() const { return m_saveDirectoryPath; }
    void setSaveDirectoryPath(const QString& path);
    const QString& filenameTemplate() const { return m_filenameTemplate; }
    void setFilenameTemplate(const QString& text);
    const ExportOptions& exportOptions() const { return m_exportOptions; }
    void setExportOptions(const ExportOptions& options);
    bool autoSaveToDisk() const { return m_autoSaveToDisk; }
    void setAutoSaveToDisk(bool on);
    const std::optional<CaptureRegionRecord>& lastCaptureRegion() const { return m_lastCaptureRegion; }
    void setLastCaptureRegion(const std::optional<CaptureRegionRecord>& region);

    ExportFormat quickSaveFormat() const { return m_exportOptions.format; }
    void setQuickSaveFormat(ExportFormat format);
    double quickSaveQuality() const { return m_exportOptions.quality; }
    // Clamped to 0.4…1; changes of 0.001 or less are ignored.
    void setQuickSaveQuality(double quality);
    const ExportOptions& quickSaveExportOptions() const { return m_exportOptions; }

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
    bool canUseLoginItem() const;
    void refreshLaunchAtLoginStatus();
    // The folder for saved captures: the path trimmed, "~" expanded; blank → Pictures.
    QUrl saveDirectoryURL() const;
    // A modal folder chooser; confirming sets saveDirectoryPath.
    void chooseSaveDirectoryDialog();

signals:
    void selectedSettingsTabChanged();
    void systemLanguagesChanged();
    void interfaceLanguageChanged();
    void appearanceChanged();
    void launchAtLoginChanged();
    void keepRunningInMenuBarChanged();
    void hideMainWindowDuringCaptureChanged();
    void windowShadowStyleChanged();
    void includeCursorChanged();
    void showCaptureMagnifierChanged();
    void timerDelaySecondsChanged();
    void autoCopyToClipboardChanged();
    void copyOnCloseChanged();
    void openInEditorAfterCaptureChanged();
    void hotkeysChanged();
    void saveDirectoryPathChanged();
    void filenameTemplateChanged();
    void exportOptionsChanged();
    void autoSaveToDiskChanged();
    void lastCaptureRegionChanged();

private:
    void load();
    void loadHotkeys();
    void writeHotkeys();
    void write(const char* key, const QVariant& value);
    // Assigns and notifies when different; returns whether it changed.
    template <typename T>
    bool assign(T& member, const T& value, void (CaptureSettingsStore::*signal)());
    void setBool(bool& member, bool value, const char* key, void (CaptureSettingsStore::*signal)());

    bool m_persistToDisk;
    CaptureSettingsEnvironment m_environment;
    InterfaceLanguage m_launchLanguage;
    SettingsTab m_selectedSettingsTab = SettingsTab::general;
    QStringList m_systemLanguages;
    InterfaceLanguage m_interfaceLanguage = InterfaceLanguage::system;
    AppAppearanceMode m_appearance = AppAppearanceMode::system;
    bool m_launchAtLogin = false;
    bool m_launchAtLoginRequiresApproval = false;
    bool m_keepRunningInMenuBar = true;
    bool m_hideMainWindowDuringCapture = true;
    WindowCaptureShadowStyle m_windowShadowStyle = WindowCaptureShadowStyle::tightNoShadow;
    bool m_includeCursor = false;
    bool m_showCaptureMagnifier = true;
    int m_timerDelaySeconds = 3;
    bool m_autoCopyToClipboard = true;
    bool m_copyOnClose = true;
    bool m_openInEditorAfterCapture = true;
    HotkeyMap m_hotkeys;
    QString m_saveDirectoryPath;
    QString m_filenameTemplate;
    ExportOptions m_exportOptions;
    bool m_autoSaveToDisk = false;
    std::optional<CaptureRegionRecord> m_lastCaptureRegion;
    bool m_isSyncingLaunchAtLoginFromSystem = false;
};
