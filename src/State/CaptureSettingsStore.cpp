/*
 * Keeps the capture settings in memory and, in a store that persists, mirrors them to the settings
 * file. The constructor connects the store's own reactions and then loads. After that a setter
 * drops an unchanged value, stores a new one, signals it and writes it, with write() and remove()
 * doing nothing in a store that does not persist. The launch-at-login switch differs: its truth
 * lies with the system, so it is applied there and read back.
 */
#include "State/CaptureSettingsStore.h"

#include "Models/L10n.h"
#include "Platform/SettingsFile.h"
#include "State/ExportPreferencesStore.h"
#include "State/FolderChooser.h"
#include "State/InterfaceLanguageSetting.h"

#include <QDir>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* lastCaptureRegionKey = "korvane.settings.lastCaptureRegion";

}  // namespace

CaptureSettingsStore::CaptureSettingsStore(bool persistToDisk, QObject* parent)
    : CaptureSettingsStore(persistToDisk, CaptureSettingsEnvironment::user(persistToDisk), parent) {}

CaptureSettingsStore::CaptureSettingsStore(bool persistToDisk, CaptureSettingsEnvironment environment, QObject* parent)
    : QObject(parent),
      m_persistToDisk(persistToDisk),
      m_environment(std::move(environment)),
      m_loginItem(m_environment.autostart),
      m_launchLanguage(m_environment.launchLanguage),
      m_hotkeys(defaultHotkeysMap()),
      m_exportOptions(ExportPreferencesStore::defaults()) {
    // languageRestartNeeded() compares against this, so it has to be a concrete language and not
    // `system`.
    if (m_launchLanguage == InterfaceLanguage::system) m_launchLanguage = InterfaceLanguage::english;
    // The own steps of two settings, also for a store that does not persist.
    connect(this, &CaptureSettingsStore::appearanceChanged, this, [this] {
        // load() sets the appearance member directly and emits nothing for it, so a loaded
        // appearance reaches the application only when applyAppearanceToApp() is called from
        // outside.
        applyAppearanceToApp();
        if (onAppearanceChanged) onAppearanceChanged(m_appearance);
    });
    connect(this, &CaptureSettingsStore::keepRunningInMenuBarChanged, this, [this] {
        if (onMenuBarPreferenceChanged) onMenuBarPreferenceChanged(m_keepRunningInMenuBar);
    });
    if (m_persistToDisk && m_environment.settings) load();
}

CaptureSettingsStore::~CaptureSettingsStore() = default;

InterfaceLanguage CaptureSettingsStore::storedInterfaceLanguage(const SettingsFile& settings) {
    return InterfaceLanguageSetting::stored(settings);
}

void CaptureSettingsStore::attachViews(std::function<void(AppAppearanceMode)> applyAppearance,
                                       std::shared_ptr<FolderChooser> folderChooser) {
    m_environment.applyAppearance = std::move(applyAppearance);
    m_environment.folderChooser = std::move(folderChooser);
}

void CaptureSettingsStore::load() {
    const SettingsFile& settings = *m_environment.settings;
    const auto stored = [&](const char* name) { return settings.value(QString::fromLatin1(name)); };

    m_interfaceLanguage = storedInterfaceLanguage(settings);
    // Read from the login item itself, not from the settings file, since it can be changed outside
    // the application.
    m_launchAtLogin = m_loginItem.isEnabled();
#define KORVANE_SETTING_LOAD(Type, name, setter, key, fallback, Rule) \
    m_##name = CaptureSettingRules::Rule::read(stored(key), m_##name);
    // Each listed setting is read through its rule, which also gets the member's initial value.
    // The members are set without signals and nothing is written back here.
    KORVANE_CAPTURE_SETTINGS(KORVANE_SETTING_LOAD)
#undef KORVANE_SETTING_LOAD

    const auto hotkeys = HotkeySettings::load(stored(HotkeySettings::mapKey), stored(HotkeySettings::migratedKey));
    m_hotkeys = hotkeys.map;
    // Must follow the load above, which reads this mark to decide about the migration. The map
    // itself is written only at the end, and only when the migration added a binding.
    write(HotkeySettings::migratedKey, true);
    m_exportOptions = ExportPreferencesStore::load(settings);

    // Re-written in today's form; an undecodable value is left where it is.
    const QVariant region = stored(lastCaptureRegionKey);
    // The setter is what spares an undecodable value: decoding gives none, which equals the still
    // empty member, so it returns before it could remove the key.
    if (region.typeId() == QMetaType::QByteArray) setLastCaptureRegion(CaptureRegionRecord::fromJsonData(region.toByteArray()));

    if (hotkeys.migrationAddedBinding) writeHotkeys();
}

// A value equal to the stored one leaves the file alone (SettingsFile compares).
void CaptureSettingsStore::write(const char* name, const QVariant& value) {
    if (!m_persistToDisk || !m_environment.settings) return;
    m_environment.settings->setValue(QString::fromLatin1(name), value);
    m_environment.settings->sync();
}

void CaptureSettingsStore::remove(const char* name) {
    if (!m_persistToDisk || !m_environment.settings) return;
    m_environment.settings->remove(QString::fromLatin1(name));
    m_environment.settings->sync();
}

void CaptureSettingsStore::writeHotkeys() {
    write(HotkeySettings::mapKey, HotkeySettings::encode(m_hotkeys));
}

template <typename T>
bool CaptureSettingsStore::assign(T& member, const T& value, void (CaptureSettingsStore::*signal)()) {
    // The result tells the caller whether there is anything to write. The signal goes out first,
    // so listeners see the new member while the file may still hold the old value.
    if (member == value) return false;
    member = value;
    emit(this->*signal)();
    return true;
}

// The kept value is written even when it equals the one in memory, so that a stray stored value
// (a timer of 4) is replaced once the user sets the setting.
template <typename Rule, typename T>
void CaptureSettingsStore::change(T& member, const T& value, const char* key, void (CaptureSettingsStore::*signal)()) {
    // Compares the raw value, then the kept one. If the member is 5 and the rule turns a requested
    // 4 into 5, then 5 is written but no signal is sent; a requested 5 ends here without a write.
    // Unlike assign(), this writes before it signals.
    if (member == value) return;
    const T kept = Rule::kept(value);
    const bool changed = kept != member;
    member = kept;
    write(key, Rule::stored(kept));
    if (changed) emit(this->*signal)();
}

#define KORVANE_SETTING_SETTER(Type, name, setter, key, fallback, Rule)                                   \
    void CaptureSettingsStore::setter(Type value) {                                                       \
        change<CaptureSettingRules::Rule>(m_##name, value, key, &CaptureSettingsStore::name##Changed); \
    }
// Generates the setters from the same list that load() reads, so a setting's key and rule cannot
// differ between reading and writing.
KORVANE_CAPTURE_SETTINGS(KORVANE_SETTING_SETTER)
#undef KORVANE_SETTING_SETTER

void CaptureSettingsStore::setSelectedSettingsTab(SettingsTab tab) {
    // Kept in memory only; the tab is not written to the file.
    assign(m_selectedSettingsTab, tab, &CaptureSettingsStore::selectedSettingsTabChanged);
}

void CaptureSettingsStore::setInterfaceLanguage(InterfaceLanguage language) {
    if (!assign(m_interfaceLanguage, language, &CaptureSettingsStore::interfaceLanguageChanged)) return;
    // Read at the next launch; the running interface keeps its language.
    if (m_persistToDisk && m_environment.settings) InterfaceLanguageSetting::store(*m_environment.settings, language);
}

void CaptureSettingsStore::setLaunchAtLogin(bool on) {
    if (!assign(m_launchAtLogin, on, &CaptureSettingsStore::launchAtLoginChanged)) return;
    // During a read-back the value comes from the system, so applying it again would be pointless
    // and would call refreshLaunchAtLoginStatus() in a circle.
    if (m_isSyncingLaunchAtLoginFromSystem || !m_persistToDisk || !canUseLoginItem()) return;
    m_loginItem.apply(on);
    // Show what really happened: a failed change falls back.
    refreshLaunchAtLoginStatus();
}

void CaptureSettingsStore::setHotkeys(const HotkeyMap& map) {
    if (!assign(m_hotkeys, map, &CaptureSettingsStore::hotkeysChanged)) return;
    writeHotkeys();
    if (onHotkeysChanged) onHotkeysChanged();
}

void CaptureSettingsStore::setExportOptions(const ExportOptions& options) {
    if (!assign(m_exportOptions, options, &CaptureSettingsStore::exportOptionsChanged)) return;
    if (!m_persistToDisk || !m_environment.settings) return;
    ExportPreferencesStore::save(options, *m_environment.settings);
    m_environment.settings->sync();
}

void CaptureSettingsStore::setLastCaptureRegion(const std::optional<CaptureRegionRecord>& region) {
    if (!assign(m_lastCaptureRegion, region, &CaptureSettingsStore::lastCaptureRegionChanged)) return;
    const QRectF& r = region ? region->normalizedRect : QRectF();
    // JSON has no infinity or NaN. A region with such a coordinate stays in memory, but its key is
    // removed from the file, as it is for no region.
    const bool encodable = std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
    if (region && encodable) {
        write(lastCaptureRegionKey, QJsonDocument(region->toJson()).toJson(QJsonDocument::Compact));
    } else {
        remove(lastCaptureRegionKey);
    }
}

void CaptureSettingsStore::setQuickSaveFormat(ExportFormat format) {
    ExportOptions options = m_exportOptions;
    options.format = format;
    // Going through the full setter gives one comparison, one signal and one save for the whole
    // set of options.
    setExportOptions(options);
}

void CaptureSettingsStore::setQuickSaveQuality(double quality) {
    // NaN would pass both the clamp and the tolerance test below, since its comparisons are false,
    // and end up stored.
    if (std::isnan(quality)) return;
    const double clamped = std::clamp(quality, 0.4, 1.0);
    // Ignores tiny steps, as from a slider: with 0.9 held, 0.9005 changes nothing. A request of
    // 0.2 is first raised to 0.4.
    if (std::abs(clamped - m_exportOptions.quality) <= 0.001) return;
    ExportOptions options = m_exportOptions;
    options.quality = clamped;
    setExportOptions(options);
}

std::optional<GlobalHotkeyCombo> CaptureSettingsStore::hotkey(CaptureActionKind action) const {
    const auto it = m_hotkeys.constFind(action);
    if (it == m_hotkeys.constEnd()) return std::nullopt;
    return *it;
}

void CaptureSettingsStore::setHotkey(const std::optional<GlobalHotkeyCombo>& combo, CaptureActionKind action) {
    HotkeyMap map = m_hotkeys;
    if (combo) {
        // A combination belongs to one action at most: giving it to this action takes it from
        // another that held it, which is then left without a hot key. Both changes reach
        // setHotkeys() as one map, so there is one signal and one write.
        map.removeIf([&](const auto& entry) { return entry.key() != action && entry.value() == *combo; });
        map.insert(action, *combo);
    } else {
        map.remove(action);
    }
    setHotkeys(map);
}

void CaptureSettingsStore::resetHotkeysToDefaults() {
    setHotkeys(defaultHotkeysMap());
}

void CaptureSettingsStore::resetSaveDirectoryToDefault() {
    setSaveDirectoryPath(m_environment.picturesDirectory);
}

void CaptureSettingsStore::resetFilenameTemplateToDefault() {
    setFilenameTemplate(QString::fromLatin1(CaptureFilenameTemplate::defaultTemplate));
}

void CaptureSettingsStore::refreshSystemLanguages() {
    if (!m_persistToDisk || !m_environment.systemLanguages) return;
    assign(m_systemLanguages, m_environment.systemLanguages(), &CaptureSettingsStore::systemLanguagesChanged);
}

bool CaptureSettingsStore::languageRestartNeeded() const {
    // Compares with the language at launch, not with the previous choice, so going back to the
    // launch language clears the need for a restart.
    return m_launchLanguage != InterfaceLanguages::resolved(m_interfaceLanguage, m_systemLanguages);
}

void CaptureSettingsStore::applyAppearanceToApp() const {
    if (m_environment.applyAppearance) m_environment.applyAppearance(m_appearance);
}

void CaptureSettingsStore::refreshLaunchAtLoginStatus() {
    if (!m_persistToDisk || !canUseLoginItem()) return;
    const bool enabled = m_loginItem.isEnabled();
    // While this is set, setLaunchAtLogin() updates the member and signals, but stops before
    // applying. After a refused switch-on, listeners therefore hear the change to true and then
    // the one back to false.
    m_isSyncingLaunchAtLoginFromSystem = true;
    setLaunchAtLogin(enabled);
    m_launchAtLoginRequiresApproval = false;
    m_isSyncingLaunchAtLoginFromSystem = false;
}

QUrl CaptureSettingsStore::saveDirectoryURL() const {
    QString path = m_saveDirectoryPath.trimmed();
    if (path.isEmpty()) return QUrl::fromLocalFile(m_environment.picturesDirectory);
    // Only the user's own home is expanded: "~/Shots" drops the "~" and becomes the home path plus
    // "/Shots". A form such as "~name" is kept as written.
    if (path == u"~" || path.startsWith(QStringLiteral("~/"))) path = QDir::homePath() + path.mid(1);
    return QUrl::fromLocalFile(path);
}

void CaptureSettingsStore::chooseSaveDirectoryDialog() {
    if (!m_environment.folderChooser) return;
    const auto chosen = m_environment.folderChooser->chooseFolder(L10n::text(QStringLiteral("选择截屏默认保存目录")),
                                                                  saveDirectoryURL().toLocalFile());
    // A cancelled dialog or an empty answer leaves the current directory in place.
    if (chosen && !chosen->isEmpty()) setSaveDirectoryPath(*chosen);
}
