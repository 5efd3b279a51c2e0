#include "State/CaptureSettingsStore.h"

#include "Models/AppIdentity.h"
#include "Engine/ImageIOHelper.h"
#include "Models/CaptureFilenameTemplate.h"
#include "Models/L10n.h"
#include "Platform/TypedSettings.h"
#include "Platform/XdgAutostartStore.h"
#include "State/ExportPreferencesStore.h"
#include "Views/Common/StudioAppearance.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

namespace Keys {
constexpr const char* appearance = "korvane.settings.appearance";
constexpr const char* keepRunningInMenuBar = "korvane.settings.keepRunningInMenuBar";
constexpr const char* hideMainWindowDuringCapture = "korvane.settings.hideMainWindowDuringCapture";
constexpr const char* windowShadowStyle = "korvane.settings.windowShadowStyle";
constexpr const char* includeCursor = "korvane.settings.includeCursor";
constexpr const char* showCaptureMagnifier = "korvane.settings.showCaptureMagnifier";
constexpr const char* timerDelaySeconds = "korvane.settings.timerDelaySeconds";
constexpr const char* autoCopyToClipboard = "korvane.settings.autoCopyToClipboard";
constexpr const char* copyOnClose = "korvane.settings.copyOnClose";
constexpr const char* openInEditorAfterCapture = "korvane.settings.openInEditorAfterCapture";
constexpr const char* hotkeys = "korvane.settings.hotkeys";
constexpr const char* hotkeysMigrated = "korvane.settings.migrated.openMainWindowHotkey";
constexpr const char* saveDirectoryPath = "korvane.settings.saveDirectoryPath";
constexpr const char* filenameTemplate = "korvane.settings.filenameTemplate";
constexpr const char* autoSaveToDisk = "korvane.settings.autoSaveToDisk";
constexpr const char* lastCaptureRegion = "korvane.settings.lastCaptureRegion";
}  // namespace Keys

QString key(const char* name) {
    return QString::fromLatin1(name);
}

bool isInteger(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::UInt ||
           type == QMetaType::ULongLong || type == QMetaType::Long || type == QMetaType::ULong;
}

// The leading integer of a text, as the platform's integer reading of texts does ("12ab" → 12).
qint64 leadingInteger(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'+' || trimmed[end] == u'-')) ++end;
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128) ++end;
    return trimmed.left(end).toLongLong();
}

// Boolean reading of whatever is stored: numbers by value, texts by their word or number.
bool boolReading(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (isInteger(value)) return value.toLongLong() != 0;
    if (value.typeId() == QMetaType::Double) return value.toDouble() != 0;
    if (value.typeId() == QMetaType::QString) {
        const QString word = value.toString().trimmed().toLower();
        if (word == u"yes" || word == u"true") return true;
        if (word == u"no" || word == u"false") return false;
        return leadingInteger(word) != 0;
    }
    return false;
}

qint64 integerReading(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1 : 0;
    if (isInteger(value)) return value.toLongLong();
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        return std::isfinite(number) && std::abs(number) < 9e18 ? static_cast<qint64>(number) : 0;
    }
    if (value.typeId() == QMetaType::QString) return leadingInteger(value.toString());
    return 0;
}

// Only a real Boolean, or the number 0 or 1, counts.
std::optional<bool> strictBool(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (isInteger(value) || value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (number == 0 || number == 1) return number == 1;
    }
    return std::nullopt;
}

template <typename E>
E enumReading(const QVariant& value, E fallback) {
    if (value.typeId() != QMetaType::QString) return fallback;
    return fromRaw<E>(value.toString()).value_or(fallback);
}

QString nonEmptyText(const QVariant& value, const QString& fallback) {
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty()) return fallback;
    return value.toString();
}

// One malformed member spoils the whole map; members that name no action are dropped.
std::optional<HotkeyMap> decodeHotkeys(const QVariant& stored) {
    if (stored.typeId() != QMetaType::QByteArray) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    HotkeyMap map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto combo = GlobalHotkeyCombo::fromJson(it.value());
        if (!combo) return std::nullopt;
        if (const auto action = fromRaw<CaptureActionKind>(it.key())) map.insert(*action, *combo);
    }
    return map;
}

QByteArray encodeHotkeys(const HotkeyMap& map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) object.insert(rawValue(it.key()), it.value().toJson());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The whole application's look; nothing happens before the application object exists.
void applyToApplication(AppAppearanceMode mode) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    const auto scheme = AppAppearanceModes::colorScheme(mode);
    StudioAppearance::shared().setPreference(!scheme ? StudioAppearance::Preference::system
                                             : *scheme == ColorScheme::dark ? StudioAppearance::Preference::dark
                                                                            : StudioAppearance::Preference::light);
}

const GlobalHotkeyCombo openMainWindowHotkey{35, GlobalHotkeyCombo::commandMask | GlobalHotkeyCombo::optionMask};

}  // namespace

CaptureSettingsEnvironment CaptureSettingsEnvironment::user() {
    CaptureSettingsEnvironment environment;
    environment.settings = TypedSettings::openUserSettings();
    environment.autostart = std::make_shared<XdgAutostartStore>(
        XdgAutostartStore::defaultDirectory(), QCoreApplication::applicationFilePath(),
        QStringList{QString::fromLatin1(AppIdentity::autostartArgument)});
    environment.picturesDirectory = ImageIOHelper::picturesDirectory();
    environment.launchLanguage = L10n::language();
    environment.systemLanguages = [] { return InterfaceLanguages::systemLanguages(); };
    environment.applyAppearance = applyToApplication;
    return environment;
}

CaptureSettingsStore::CaptureSettingsStore(bool persistToDisk, QObject* parent)
    : CaptureSettingsStore(persistToDisk, CaptureSettingsEnvironment::user(), parent) {}

CaptureSettingsStore::CaptureSettingsStore(bool persistToDisk, CaptureSettingsEnvironment environment, QObject* parent)
    : QObject(parent),
      m_persistToDisk(persistToDisk),
      m_environment(std::move(environment)),
      m_launchLanguage(m_environment.launchLanguage),
      m_hotkeys(defaultHotkeysMap()),
      m_saveDirectoryPath(m_environment.picturesDirectory),
      m_filenameTemplate(QString::fromLatin1(CaptureFilenameTemplate::defaultTemplate)),
      m_exportOptions(ExportPreferencesStore::defaults()) {
    if (m_launchLanguage == InterfaceLanguage::system) m_launchLanguage = InterfaceLanguage::english;
    if (m_persistToDisk && m_environment.settings) load();
}

CaptureSettingsStore::~CaptureSettingsStore() = default;

HotkeyMap CaptureSettingsStore::defaultHotkeysMap() {
    HotkeyMap map;
    for (const CaptureActionKind action : allCases<CaptureActionKind>()) {
        if (const auto combo = CaptureActionKinds::defaultHotkey(action)) map.insert(action, *combo);
    }
    return map;
}

InterfaceLanguage CaptureSettingsStore::storedInterfaceLanguage(QSettings& settings) {
    const QString name = QString::fromLatin1(InterfaceLanguages::preferenceKey);
    if (!settings.contains(name)) return InterfaceLanguage::system;
    return InterfaceLanguages::preference(QVariantMap{{name, settings.value(name)}});
}

void CaptureSettingsStore::load() {
    QSettings& settings = *m_environment.settings;
    const auto stored = [&](const char* name) { return settings.value(key(name)); };
    // Present: the Boolean reading of whatever is stored; missing: the default.
    const auto presentBool = [&](const char* name, bool fallback) {
        return settings.contains(key(name)) ? boolReading(stored(name)) : fallback;
    };

    m_interfaceLanguage = storedInterfaceLanguage(settings);
    m_appearance = enumReading(stored(Keys::appearance), AppAppearanceMode::system);
    if (canUseLoginItem()) m_launchAtLogin = m_environment.autostart->isEnabled();
    m_keepRunningInMenuBar = presentBool(Keys::keepRunningInMenuBar, true);
    m_hideMainWindowDuringCapture = presentBool(Keys::hideMainWindowDuringCapture, true);
    m_windowShadowStyle = enumReading(stored(Keys::windowShadowStyle), WindowCaptureShadowStyle::tightNoShadow);
    m_includeCursor = boolReading(stored(Keys::includeCursor));
    m_showCaptureMagnifier = presentBool(Keys::showCaptureMagnifier, true);
    m_timerDelaySeconds = integerReading(stored(Keys::timerDelaySeconds)) == 5 ? 5 : 3;
    m_autoCopyToClipboard = presentBool(Keys::autoCopyToClipboard, true);
    m_copyOnClose = strictBool(stored(Keys::copyOnClose)).value_or(true);
    m_openInEditorAfterCapture = presentBool(Keys::openInEditorAfterCapture, true);

    // The hot-key map; a binding added by the migration is written at the end.
    bool migrationAddedBinding = false;
    if (const auto decoded = decodeHotkeys(stored(Keys::hotkeys))) {
        m_hotkeys = *decoded;
        if (!boolReading(stored(Keys::hotkeysMigrated)) && !m_hotkeys.contains(CaptureActionKind::openMainWindow) &&
            !std::ranges::any_of(m_hotkeys, [](const GlobalHotkeyCombo& c) { return c == openMainWindowHotkey; })) {
            m_hotkeys.insert(CaptureActionKind::openMainWindow, openMainWindowHotkey);
            migrationAddedBinding = true;
        }
    } else {
        m_hotkeys = defaultHotkeysMap();
    }
    write(Keys::hotkeysMigrated, true);

    m_saveDirectoryPath = nonEmptyText(stored(Keys::saveDirectoryPath), m_environment.picturesDirectory);
    m_filenameTemplate = nonEmptyText(stored(Keys::filenameTemplate), QString::fromLatin1(CaptureFilenameTemplate::defaultTemplate));
    m_exportOptions = ExportPreferencesStore::load(settings);
    m_autoSaveToDisk = boolReading(stored(Keys::autoSaveToDisk));

    // Re-written in today's form; an undecodable value is left where it is.
    const QVariant region = stored(Keys::lastCaptureRegion);
    if (region.typeId() == QMetaType::QByteArray) setLastCaptureRegion(CaptureRegionRecord::fromJsonData(region.toByteArray()));

    if (migrationAddedBinding) writeHotkeys();
}

void CaptureSettingsStore::write(const char* name, const QVariant& value) {
    if (!m_persistToDisk || !m_environment.settings) return;
    m_environment.settings->setValue(key(name), value);
    m_environment.settings->sync();
}

void CaptureSettingsStore::writeHotkeys() {
    write(Keys::hotkeys, encodeHotkeys(m_hotkeys));
}

template <typename T>
bool CaptureSettingsStore::assign(T& member, const T& value, void (CaptureSettingsStore::*signal)()) {
    if (member == value) return false;
    member = value;
    emit(this->*signal)();
    return true;
}

void CaptureSettingsStore::setBool(bool& member, bool value, const char* name, void (CaptureSettingsStore::*signal)()) {
    if (assign(member, value, signal)) write(name, value);
}

void CaptureSettingsStore::setSelectedSettingsTab(SettingsTab tab) {
    assign(m_selectedSettingsTab, tab, &CaptureSettingsStore::selectedSettingsTabChanged);
}

void CaptureSettingsStore::setInterfaceLanguage(InterfaceLanguage language) {
    if (!assign(m_interfaceLanguage, language, &CaptureSettingsStore::interfaceLanguageChanged)) return;
    if (!m_persistToDisk || !m_environment.settings) return;
    // Read at the next launch; the running interface keeps its language.
    const QString name = QString::fromLatin1(InterfaceLanguages::preferenceKey);
    if (language == InterfaceLanguage::system) {
        m_environment.settings->remove(name);
        m_environment.settings->sync();
    } else {
        write(InterfaceLanguages::preferenceKey, QStringList{rawValue(language)});
    }
}

void CaptureSettingsStore::setAppearance(AppAppearanceMode mode) {
    if (!assign(m_appearance, mode, &CaptureSettingsStore::appearanceChanged)) return;
    write(Keys::appearance, rawValue(mode));
    applyAppearanceToApp();
    if (onAppearanceChanged) onAppearanceChanged(mode);
}

void CaptureSettingsStore::setLaunchAtLogin(bool on) {
    if (!assign(m_launchAtLogin, on, &CaptureSettingsStore::launchAtLoginChanged)) return;
    if (m_isSyncingLaunchAtLoginFromSystem || !m_persistToDisk || !canUseLoginItem()) return;
    const auto result = on ? m_environment.autostart->enable() : m_environment.autostart->disable();
    if (!result) qWarning("%s", qUtf8Printable(result.error().localizedDescription()));
    // Show what really happened: a failed change falls back.
    refreshLaunchAtLoginStatus();
}

void CaptureSettingsStore::setKeepRunningInMenuBar(bool on) {
    if (!assign(m_keepRunningInMenuBar, on, &CaptureSettingsStore::keepRunningInMenuBarChanged)) return;
    write(Keys::keepRunningInMenuBar, on);
    if (onMenuBarPreferenceChanged) onMenuBarPreferenceChanged(on);
}

void CaptureSettingsStore::setHideMainWindowDuringCapture(bool on) {
    setBool(m_hideMainWindowDuringCapture, on, Keys::hideMainWindowDuringCapture,
            &CaptureSettingsStore::hideMainWindowDuringCaptureChanged);
}

void CaptureSettingsStore::setWindowShadowStyle(WindowCaptureShadowStyle style) {
    if (assign(m_windowShadowStyle, style, &CaptureSettingsStore::windowShadowStyleChanged)) {
        write(Keys::windowShadowStyle, rawValue(style));
    }
}

void CaptureSettingsStore::setIncludeCursor(bool on) {
    setBool(m_includeCursor, on, Keys::includeCursor, &CaptureSettingsStore::includeCursorChanged);
}

void CaptureSettingsStore::setShowCaptureMagnifier(bool on) {
    setBool(m_showCaptureMagnifier, on, Keys::showCaptureMagnifier, &CaptureSettingsStore::showCaptureMagnifierChanged);
}

void CaptureSettingsStore::setTimerDelaySeconds(int seconds) {
    if (seconds == m_timerDelaySeconds) return;
    // Only 3 and 5 are offered; the kept value is written even when it does not change in memory,
    // so a stored stray value is replaced.
    const int kept = seconds == 5 ? 5 : 3;
    assign(m_timerDelaySeconds, kept, &CaptureSettingsStore::timerDelaySecondsChanged);
    write(Keys::timerDelaySeconds, kept);
}

void CaptureSettingsStore::setAutoCopyToClipboard(bool on) {
    setBool(m_autoCopyToClipboard, on, Keys::autoCopyToClipboard, &CaptureSettingsStore::autoCopyToClipboardChanged);
}

void CaptureSettingsStore::setCopyOnClose(bool on) {
    setBool(m_copyOnClose, on, Keys::copyOnClose, &CaptureSettingsStore::copyOnCloseChanged);
}

void CaptureSettingsStore::setOpenInEditorAfterCapture(bool on) {
    setBool(m_openInEditorAfterCapture, on, Keys::openInEditorAfterCapture,
            &CaptureSettingsStore::openInEditorAfterCaptureChanged);
}

void CaptureSettingsStore::setHotkeys(const HotkeyMap& map) {
    if (!assign(m_hotkeys, map, &CaptureSettingsStore::hotkeysChanged)) return;
    writeHotkeys();
    if (onHotkeysChanged) onHotkeysChanged();
}

void CaptureSettingsStore::setSaveDirectoryPath(const QString& path) {
    if (assign(m_saveDirectoryPath, path, &CaptureSettingsStore::saveDirectoryPathChanged)) write(Keys::saveDirectoryPath, path);
}

void CaptureSettingsStore::setFilenameTemplate(const QString& text) {
    if (assign(m_filenameTemplate, text, &CaptureSettingsStore::filenameTemplateChanged)) write(Keys::filenameTemplate, text);
}

void CaptureSettingsStore::setExportOptions(const ExportOptions& options) {
    if (!assign(m_exportOptions, options, &CaptureSettingsStore::exportOptionsChanged)) return;
    if (!m_persistToDisk || !m_environment.settings) return;
    ExportPreferencesStore::save(options, *m_environment.settings);
    m_environment.settings->sync();
}

void CaptureSettingsStore::setAutoSaveToDisk(bool on) {
    setBool(m_autoSaveToDisk, on, Keys::autoSaveToDisk, &CaptureSettingsStore::autoSaveToDiskChanged);
}

void CaptureSettingsStore::setLastCaptureRegion(const std::optional<CaptureRegionRecord>& region) {
    if (!assign(m_lastCaptureRegion, region, &CaptureSettingsStore::lastCaptureRegionChanged)) return;
    if (!m_persistToDisk || !m_environment.settings) return;
    const QRectF& r = region ? region->normalizedRect : QRectF();
    const bool encodable = std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
    if (region && encodable) {
        write(Keys::lastCaptureRegion, QJsonDocument(region->toJson()).toJson(QJsonDocument::Compact));
    } else {
        m_environment.settings->remove(key(Keys::lastCaptureRegion));
        m_environment.settings->sync();
    }
}

void CaptureSettingsStore::setQuickSaveFormat(ExportFormat format) {
    ExportOptions options = m_exportOptions;
    options.format = format;
    setExportOptions(options);
}

void CaptureSettingsStore::setQuickSaveQuality(double quality) {
    if (std::isnan(quality)) return;
    const double clamped = std::clamp(quality, 0.4, 1.0);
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
    return m_launchLanguage != InterfaceLanguages::resolved(m_interfaceLanguage, m_systemLanguages);
}

void CaptureSettingsStore::applyAppearanceToApp() const {
    if (m_environment.applyAppearance) m_environment.applyAppearance(m_appearance);
}

bool CaptureSettingsStore::canUseLoginItem() const {
    return m_environment.autostart && m_environment.autostart->isAvailable();
}

void CaptureSettingsStore::refreshLaunchAtLoginStatus() {
    if (!m_persistToDisk || !canUseLoginItem()) return;
    const bool enabled = m_environment.autostart->isEnabled();
    m_isSyncingLaunchAtLoginFromSystem = true;
    setLaunchAtLogin(enabled);
    m_launchAtLoginRequiresApproval = false;
    m_isSyncingLaunchAtLoginFromSystem = false;
}

QUrl CaptureSettingsStore::saveDirectoryURL() const {
    QString path = m_saveDirectoryPath.trimmed();
    if (path.isEmpty()) return QUrl::fromLocalFile(m_environment.picturesDirectory);
    if (path == u"~" || path.startsWith(QStringLiteral("~/"))) path = QDir::homePath() + path.mid(1);
    return QUrl::fromLocalFile(path);
}

void CaptureSettingsStore::chooseSaveDirectoryDialog() {
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, L10n::text(QStringLiteral("选择截屏默认保存目录")),
                                                             saveDirectoryURL().toLocalFile());
    if (!chosen.isEmpty()) setSaveDirectoryPath(chosen);
}
