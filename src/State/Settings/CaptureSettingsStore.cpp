/*
 * Holds the settings in memory and, in a persisting store, copies changes to the shared settings
 * file. Setters of table rows go through change(), which writes before it emits; the other setters
 * go through assign(), which emits first and leaves any write to its caller. load() runs once, at
 * the end of construction, and can itself write to the file. The login setting is read from the
 * autostart entry instead of the file, and is read again after each change applied to it.
 */
#include "State/Settings/CaptureSettingsStore.h"

#include "Models/Settings/InterfaceLanguages.h"
#include "Models/L10n.h"
#include "Platform/Settings/SettingsFile.h"
#include "State/Settings/ExportPreferencesStore.h"
#include "State/Settings/FolderChooser.h"
#include "State/Settings/InterfaceLanguageSetting.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* lastCaptureRegionKey = "korvane.settings.lastCaptureRegion";

}  // namespace

CaptureSettingsStore::CaptureSettingsStore(bool persistToDisk, QObject* parent)
    : CaptureSettingsStore(persistToDisk, CaptureSettingsEnvironment::user(persistToDisk), parent) {}

// The initialisers read `environment_`, since the parameter has been moved from. This relies on
// declaration order in the class: `environment_` stands before `loginItem_`, `launchLanguage_` and
// the table members, whose default save folder also comes from it.
CaptureSettingsStore::CaptureSettingsStore(bool persistToDisk, CaptureSettingsEnvironment environment, QObject* parent)
    : QObject(parent),
      persistToDisk_(persistToDisk),
      environment_(std::move(environment)),
      loginItem_(environment_.autostart),
      launchLanguage_(environment_.launchLanguage),
      hotkeys_(defaultHotkeysMap()),
      exportOptions_(ExportPreferencesStore::defaults()) {
    // languageRestartNeeded() compares this with a resolved choice, so a concrete language has to
    // stand here.
    if (launchLanguage_ == InterfaceLanguage::system) launchLanguage_ = InterfaceLanguage::english;
    // The own steps of two settings, also for a store that does not persist.
    connect(this, &CaptureSettingsStore::appearanceChanged, this, [this] {
        // The application's look changes before the hook runs, so a listener there already finds
        // the new one applied.
        applyAppearanceToApp();
        if (onAppearanceChanged) onAppearanceChanged(appearance_);
    });
    connect(this, &CaptureSettingsStore::keepRunningInMenuBarChanged, this, [this] {
        if (onMenuBarPreferenceChanged) onMenuBarPreferenceChanged(keepRunningInMenuBar_);
    });
    if (persistToDisk_ && environment_.settings) {
        // Installed before load(), which may already meet a failing write. Nobody outside can be
        // connected to the signal at that point, so `writeProblem_` keeps the text for later
        // readers.
        environment_.settings->onWriteProblemChanged = [this](const QString& problem) {
            writeProblem_ = problem;
            emit writeProblemChanged(problem);
        };
        load();
    }
}

CaptureSettingsStore::~CaptureSettingsStore() {
    // The file may outlive this store (it is shared) and still fail a write.
    if (environment_.settings) environment_.settings->onWriteProblemChanged = nullptr;
}

InterfaceLanguage CaptureSettingsStore::storedInterfaceLanguage(const SettingsFile& settings) {
    return InterfaceLanguageSetting::stored(settings);
}

// Only stores the two. load() raises no appearance signal, so a loaded look reaches the
// application when applyAppearanceToApp() is called or the setting next changes.
void CaptureSettingsStore::attachViews(std::function<void(AppAppearanceMode)> applyAppearance,
                                       std::shared_ptr<FolderChooser> folderChooser) {
    environment_.applyAppearance = std::move(applyAppearance);
    environment_.folderChooser = std::move(folderChooser);
}

// Needs a non-null settings file, which the constructor checks. Most members are assigned
// directly, without a change signal.
void CaptureSettingsStore::load() {
    const SettingsFile& settings = *environment_.settings;
    const auto stored = [&](const char* name) { return settings.value(QString::fromLatin1(name)); };

    interfaceLanguage_ = storedInterfaceLanguage(settings);
    launchAtLogin_ = loginItem_.isEnabled();
// Each member still holds its table default here, and that default goes to the rule together with
// the stored value; `timerDelaySeconds_`, for example, goes in as 3.
#define KORVANE_SETTING_LOAD(Type, name, setter, key, fallback, Rule) \
    name##_ = CaptureSettingRules::Rule::read(stored(key), name##_);
    KORVANE_CAPTURE_SETTINGS(KORVANE_SETTING_LOAD)
#undef KORVANE_SETTING_LOAD

    const auto hotkeys = HotkeySettings::load(stored(HotkeySettings::mapKey), stored(HotkeySettings::migratedKey));
    hotkeys_ = hotkeys.map;
    // Set on every load, whether or not a binding was added, and only after the old flag was read
    // above. A user who later removes the main-window hot key therefore does not get it back at
    // the next start.
    write(HotkeySettings::migratedKey, true);
    exportOptions_ = ExportPreferencesStore::load(settings);

    // Re-written in today's form; an undecodable value is left where it is.
    const QVariant region = stored(lastCaptureRegionKey);
    // A missing value has another type and is skipped. When decoding yields nothing, the setter
    // sees no difference from the still empty member and returns before its remove().
    if (region.typeId() == QMetaType::QByteArray)
        setLastCaptureRegion(CaptureRegionRecord::fromJsonData(region.toByteArray()));

    // Without an added binding the stored map is not touched, so one that could not be decoded
    // stays in the file until the hot keys change.
    if (hotkeys.migrationAddedBinding) writeHotkeys();
}

// A value equal to the stored one leaves the file alone (SettingsFile compares).
void CaptureSettingsStore::write(const char* name, const QVariant& value) {
    if (!persistToDisk_ || !environment_.settings) return;
    environment_.settings->setValue(QString::fromLatin1(name), value);
    environment_.settings->sync();
}

void CaptureSettingsStore::remove(const char* name) {
    if (!persistToDisk_ || !environment_.settings) return;
    environment_.settings->remove(QString::fromLatin1(name));
    environment_.settings->sync();
}

void CaptureSettingsStore::writeHotkeys() { write(HotkeySettings::mapKey, HotkeySettings::encode(hotkeys_)); }

// Listeners run inside this call: they see the new member, while the file still has the old value.
// Callers use the result to skip the write when nothing changed.
template <typename T>
bool CaptureSettingsStore::assign(T& member, const T& value, void (CaptureSettingsStore::*signal)()) {
    if (member == value) return false;
    member = value;
    emit(this->*signal)();
    return true;
}

// The kept value is written even when it equals the one in memory, so that a stray stored value
// (a timer of 4) is replaced once the user sets the setting.
template <typename Rule, typename T>
void CaptureSettingsStore::change(T& member, const T& value, const char* key, void (CaptureSettingsStore::*signal)()) {
    // Two comparisons: the first drops a request for the present value, the second catches a
    // request that the rule turns back into the present value. The latter is written but emits
    // nothing.
    if (member == value) return;
    const T kept = Rule::kept(value);
    const bool changed = kept != member;
    member = kept;
    write(key, Rule::stored(kept));
    if (changed) emit(this->*signal)();
}

// The timer row, for example, becomes setTimerDelaySeconds(int), which calls change() with the
// ThreeOrFive rule, `timerDelaySeconds_` and its key.
#define KORVANE_SETTING_SETTER(Type, name, setter, key, fallback, Rule)                               \
    void CaptureSettingsStore::setter(Type value) {                                                   \
        change<CaptureSettingRules::Rule>(name##_, value, key, &CaptureSettingsStore::name##Changed); \
    }
KORVANE_CAPTURE_SETTINGS(KORVANE_SETTING_SETTER)
#undef KORVANE_SETTING_SETTER

void CaptureSettingsStore::setSelectedSettingsTab(SettingsTab tab) {
    // No write follows, so each new store starts on the general tab.
    assign(selectedSettingsTab_, tab, &CaptureSettingsStore::selectedSettingsTabChanged);
}

void CaptureSettingsStore::setInterfaceLanguage(InterfaceLanguage language) {
    if (!assign(interfaceLanguage_, language, &CaptureSettingsStore::interfaceLanguageChanged)) return;
    // Read at the next launch; the running interface keeps its language.
    if (persistToDisk_ && environment_.settings) InterfaceLanguageSetting::store(*environment_.settings, language);
}

void CaptureSettingsStore::setLaunchAtLogin(bool on) {
    if (!assign(launchAtLogin_, on, &CaptureSettingsStore::launchAtLoginChanged)) return;
    // The flag marks a call from refreshLaunchAtLoginStatus(), which reports the system's state
    // and must not apply it again. If switching on fails, the refresh reads false and calls this
    // setter with the flag set: the member returns to false, a second signal goes out and the
    // recursion ends here.
    if (isSyncingLaunchAtLoginFromSystem_ || !persistToDisk_ || !canUseLoginItem()) return;
    loginItem_.apply(on);
    // Show what really happened: a failed change falls back.
    refreshLaunchAtLoginStatus();
}

void CaptureSettingsStore::setHotkeys(const HotkeyMap& map) {
    if (!assign(hotkeys_, map, &CaptureSettingsStore::hotkeysChanged)) return;
    // Written before the callback, so that the coordinator is told once the map has been handed to
    // the file.
    writeHotkeys();
    if (onHotkeysChanged) onHotkeysChanged();
}

void CaptureSettingsStore::setExportOptions(const ExportOptions& options) {
    if (!assign(exportOptions_, options, &CaptureSettingsStore::exportOptionsChanged)) return;
    if (!persistToDisk_ || !environment_.settings) return;
    ExportPreferencesStore::save(options, *environment_.settings);
    environment_.settings->sync();
}

void CaptureSettingsStore::setLastCaptureRegion(const std::optional<CaptureRegionRecord>& region) {
    if (!assign(lastCaptureRegion_, region, &CaptureSettingsStore::lastCaptureRegionChanged)) return;
    // No region gives an empty rectangle, whose numbers are all finite; the separate test of
    // `region` below is what sends that case to remove().
    const QRectF& r = region ? region->normalizedRect : QRectF();
    // JSON has no infinity or NaN. Such a region stays in memory for this run, and the key is
    // removed so that an older region does not come back at the next start.
    const bool encodable =
        std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
    if (region && encodable) {
        write(lastCaptureRegionKey, QJsonDocument(region->toJson()).toJson(QJsonDocument::Compact));
    } else {
        remove(lastCaptureRegionKey);
    }
}

void CaptureSettingsStore::setQuickSaveFormat(ExportFormat format) {
    // Changes a copy, so that the comparison, signal and save of setExportOptions() also serve
    // this single field.
    ExportOptions options = exportOptions_;
    options.format = format;
    setExportOptions(options);
}

void CaptureSettingsStore::setQuickSaveQuality(double quality) {
    // Has to come first: std::clamp returns NaN unchanged, and the comparison below would let it
    // through.
    if (std::isnan(quality)) return;
    const double clamped = std::clamp(quality, 0.4, 1.0);
    // Compares after clamping: 1.7 becomes 1.0 and 0.2 becomes 0.4. With 0.88 in use, 0.8805 is
    // ignored because the difference is only 0.0005.
    if (std::abs(clamped - exportOptions_.quality) <= 0.001) return;
    ExportOptions options = exportOptions_;
    options.quality = clamped;
    setExportOptions(options);
}

std::optional<GlobalHotkeyCombo> CaptureSettingsStore::hotkey(CaptureActionKind action) const {
    const auto it = hotkeys_.constFind(action);
    if (it == hotkeys_.constEnd()) return std::nullopt;
    return *it;
}

void CaptureSettingsStore::setHotkey(const std::optional<GlobalHotkeyCombo>& combo, CaptureActionKind action) {
    HotkeyMap map = hotkeys_;
    if (combo) {
        // The action's own entry is spared, so giving it the combination it already has leaves the
        // map equal and setHotkeys() does nothing. Taking a combination from another action and
        // binding it here happen in one map, hence one signal and one write.
        map.removeIf([&](const auto& entry) { return entry.key() != action && entry.value() == *combo; });
        map.insert(action, *combo);
    } else {
        map.remove(action);
    }
    setHotkeys(map);
}

void CaptureSettingsStore::resetHotkeysToDefaults() { setHotkeys(defaultHotkeysMap()); }

void CaptureSettingsStore::resetSaveDirectoryToDefault() { setSaveDirectoryPath(environment_.picturesDirectory); }

void CaptureSettingsStore::resetFilenameTemplateToDefault() {
    setFilenameTemplate(QString::fromLatin1(CaptureFilenameTemplate::defaultTemplate));
}

void CaptureSettingsStore::refreshSystemLanguages() {
    // A store that does not persist keeps its empty list and never asks the desktop.
    if (!persistToDisk_ || !environment_.systemLanguages) return;
    assign(systemLanguages_, environment_.systemLanguages(), &CaptureSettingsStore::systemLanguagesChanged);
}

bool CaptureSettingsStore::languageRestartNeeded() const {
    // The list is empty until refreshSystemLanguages() has run, so refresh it before relying on
    // the answer.
    return launchLanguage_ != InterfaceLanguages::resolved(interfaceLanguage_, systemLanguages_);
}

void CaptureSettingsStore::applyAppearanceToApp() const {
    if (environment_.applyAppearance) environment_.applyAppearance(appearance_);
}

void CaptureSettingsStore::refreshLaunchAtLoginStatus() {
    if (!persistToDisk_ || !canUseLoginItem()) return;
    const bool enabled = loginItem_.isEnabled();
    // Must surround the setter call; otherwise the state just read would be applied to the login
    // item again.
    isSyncingLaunchAtLoginFromSystem_ = true;
    setLaunchAtLogin(enabled);
    launchAtLoginRequiresApproval_ = false;
    isSyncingLaunchAtLoginFromSystem_ = false;
}

QUrl CaptureSettingsStore::saveDirectoryURL() const {
    QString path = saveDirectoryPath_.trimmed();
    if (path.isEmpty()) return QUrl::fromLocalFile(environment_.picturesDirectory);
    // With the home folder /home/u, "~" gives /home/u and "~/Shots" gives /home/u/Shots. A form
    // such as "~name/Shots" is left as it is.
    if (path == u"~" || path.startsWith(QStringLiteral("~/"))) path = QDir::homePath() + path.mid(1);
    return QUrl::fromLocalFile(path);
}

CaptureSettingsStore::FolderChoice CaptureSettingsStore::chooseSaveDirectoryDialog() {
    if (!environment_.folderChooser) return FolderChoice::cancelled;
    const auto chosen = environment_.folderChooser->chooseFolder(L10n::text(QStringLiteral("选择截屏默认保存目录")),
                                                                 saveDirectoryURL().toLocalFile());
    // An empty path counts as cancelling, so it never replaces the stored folder.
    if (!chosen || chosen->isEmpty()) return FolderChoice::cancelled;
    // Every later capture would fail to save there; refuse it now, while the user is choosing.
    const QFileInfo folder(*chosen);
    if (!folder.isDir() || !folder.isWritable()) return FolderChoice::notWritable;
    setSaveDirectoryPath(*chosen);
    return FolderChoice::chosen;
}
