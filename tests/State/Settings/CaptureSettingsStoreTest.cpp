/*
 * Builds stores over a temporary JSON settings file and compares what their getters return with
 * what reaches the disk. A typical case presets raw values, lets Fixture create a store, calls
 * setters, then reads the file again through a separate handle. Because stores write in the
 * background, Fixture keeps a share of their files and flushes them before a read or before the
 * next store is opened. Fakes stand in for the login item and the folder chooser, so tests can
 * count calls and provoke refusals. The last tests leave Fixture aside and go through the user's
 * configuration path and the application state.
 */
#include "State/Settings/CaptureSettingsStore.h"
#include "State/KorvaneAppState.h"

#include "Models/Settings/InterfaceLanguages.h"
#include "Models/L10n.h"
#include "Platform/Settings/TypedSettings.h"

#include "support/TempDir.h"
#include "support/fakes/FakeAutostartStore.h"
#include "support/fakes/FakeFolderChooser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using K = CaptureActionKind;
// Holds a JSON object as bytes: the member names are the actions' raw values, and each member
// carries keyCode and carbonModifiers.
constexpr const char* hotkeysKey = "korvane.settings.hotkeys";
// Once this is true a stored hotkey map is taken as it is, even an empty one. While it is missing
// or false, the map may still gain the main-window combination.
constexpr const char* migratedKey = "korvane.settings.migrated.openMainWindowHotkey";

// The second number is the modifier mask, which the JSON holds in decimal: 0x300 appears there as
// 768 and 0x900 as 2304.
const GlobalHotkeyCombo shiftCmd1{18, 0x300};
const GlobalHotkeyCombo shiftCmd2{19, 0x300};
const GlobalHotkeyCombo optCmdP{35, 0x900};

// A settings file in a temporary folder, a fake login item and recorded appearance changes.
struct Fixture {
    // Declared first, so it is destroyed last: the shares in opened are released before the folder
    // goes away.
    TempHome home;
    // Shared with the store, so a test can change the entry's state behind the store's back and
    // read the call counts afterwards.
    std::shared_ptr<FakeAutostartStore> autostart = std::make_shared<FakeAutostartStore>();
    QStringList systemLanguages{QStringLiteral("en-US")};
    // Copied into the environment when store() runs, so a test has to set it before that call.
    // systemLanguages is read through a lambda and may change later.
    InterfaceLanguage launchLanguage = InterfaceLanguage::english;
    QList<AppAppearanceMode> applied;
    std::vector<std::shared_ptr<SettingsFile>> opened;  // the stores' files, written in the background

    QString path() const { return home.file("Korvane.json"); }

    // Goes through its own handle, and tests call it before store() so that the values are there
    // when the store is built. Variant types matter here: the same characters as text or as bytes
    // can be read differently.
    void preset(const QVariantMap& values) const {
        const auto settings = TypedSettings::open(path());
        for (auto it = values.begin(); it != values.end(); ++it) settings->setValue(it.key(), it.value());
        settings->sync();
    }

    // What is on disk once the stores' writes have landed.
    void settle() const {
        // Covers the files of stores that are already gone too, because opened still shares them.
        for (const auto& written : opened) written->flush();
    }

    // Flushes first and then opens the file anew, so the result is what a next run would find and
    // not what a living store remembers. Without the flush a check could run ahead of the
    // background write.
    QVariantMap stored() const {
        settle();
        const auto settings = TypedSettings::open(path());
        QVariantMap values;
        for (const QString& key : settings->allKeys()) values.insert(key, settings->value(key));
        return values;
    }

    // Settling first lets a second store on the same path read what an earlier one wrote, which is
    // how tests play the next launch. The lambdas capture this fixture, so it must outlive the
    // store and stay where it is. With persist false the file is still handed over, which lets a
    // test show that it is left alone.
    std::unique_ptr<CaptureSettingsStore> store(bool persist = true) {
        settle();
        CaptureSettingsEnvironment environment;
        environment.settings = std::shared_ptr<SettingsFile>(TypedSettings::open(path()));
        // Has to happen before the environment is moved into the store, since the pointer is gone
        // from here afterwards.
        opened.push_back(environment.settings);
        environment.autostart = autostart;
        environment.picturesDirectory = QStringLiteral("/home/u/Pictures");
        environment.launchLanguage = launchLanguage;
        environment.systemLanguages = [this] { return systemLanguages; };
        environment.applyAppearance = [this](AppAppearanceMode mode) { applied << mode; };
        return std::make_unique<CaptureSettingsStore>(persist, std::move(environment));
    }
};

// Makes the value bytes and not text. The store reads hotkeys and the last region from bytes; a
// text "{}" under the hotkeys key counts as the wrong kind and gives the defaults.
QByteArray json(const char* text) { return QByteArray(text); }

// Expects known action names and complete combinations, as the store writes them, because both
// conversions are dereferenced unchecked. A missing value gives an empty map.
HotkeyMap storedHotkeys(const QVariantMap& stored) {
    HotkeyMap map;
    const QJsonObject object = QJsonDocument::fromJson(stored.value(hotkeysKey).toByteArray()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        map.insert(*fromRaw<K>(it.key()), *GlobalHotkeyCombo::fromJson(it.value()));
    }
    return map;
}

}  // namespace

TEST(CaptureSettingsStoreTest, FirstRunGivesDefaultsAndWritesOnlyTheMigrationFlag) {
    Fixture f;
    const auto s = f.store();
    EXPECT_EQ(s->selectedSettingsTab(), SettingsTab::general);
    EXPECT_EQ(s->interfaceLanguage(), InterfaceLanguage::system);
    EXPECT_EQ(s->appearance(), AppAppearanceMode::system);
    EXPECT_FALSE(s->launchAtLogin());
    EXPECT_FALSE(s->launchAtLoginRequiresApproval());
    EXPECT_TRUE(s->keepRunningInMenuBar());
    EXPECT_TRUE(s->hideMainWindowDuringCapture());
    EXPECT_EQ(s->windowShadowStyle(), WindowCaptureShadowStyle::tightNoShadow);
    EXPECT_FALSE(s->includeCursor());
    EXPECT_TRUE(s->showCaptureMagnifier());
    EXPECT_EQ(s->timerDelaySeconds(), 3);
    EXPECT_TRUE(s->autoCopyToClipboard());
    EXPECT_TRUE(s->copyOnClose());
    EXPECT_TRUE(s->openInEditorAfterCapture());
    EXPECT_EQ(s->hotkeys(),
              (HotkeyMap{{K::areaOrWindow, shiftCmd1}, {K::ocr, shiftCmd2}, {K::openMainWindow, optCmdP}}));
    EXPECT_EQ(s->saveDirectoryPath(), QStringLiteral("/home/u/Pictures"));
    EXPECT_EQ(s->filenameTemplate(), QStringLiteral("Korvane_{yyyy}-{MM}-{dd}_{HH}-{mm}-{ss}"));
    EXPECT_EQ(s->exportOptions(), (ExportOptions{.format = ExportFormat::png,
                                                 .quality = 0.88,
                                                 .preserveTransparency = true,
                                                 .backgroundFillColor = RGBAColor::white(),
                                                 .pngQuantEnabled = false,
                                                 .pngQuantQuality = 0.85,
                                                 .webpLossless = false}));
    EXPECT_FALSE(s->autoSaveToDisk());
    EXPECT_FALSE(s->lastCaptureRegion().has_value());
    // Loading the default appearance does not call applyAppearance; the setter does that when the
    // mode changes.
    EXPECT_TRUE(f.applied.isEmpty());

    const QVariantMap stored = f.stored();
    // The whole key list is compared, so a default that was written out would show up as an extra
    // key.
    EXPECT_EQ(stored.keys(), QStringList{migratedKey});
    EXPECT_EQ(stored.value(migratedKey).typeId(), QMetaType::Bool);
    EXPECT_TRUE(stored.value(migratedKey).toBool());
}

TEST(CaptureSettingsStoreTest, StoredValuesOfTheWrongKindFallBack) {
    // One key is preset per case. Enum settings accept only their raw value, so "dark" falls back
    // while "深色" is read. Most Booleans here accept text and numbers: "yes" and 2.5 are true, "NO"
    // and 0 false, and bytes give false even where the default is true. copyOnClose takes numbers
    // but ignores text, so "NO" leaves it at its default of true. The delay is cut to a whole
    // number before it is checked: 5.9 gives 5, while 4 is not allowed and gives 3.
    const struct {
        const char* key;
        QVariant value;
        std::function<bool(const CaptureSettingsStore&)> check;
    } cases[] = {
        {"korvane.settings.appearance", "dark", [](auto& s) { return s.appearance() == AppAppearanceMode::system; }},
        {"korvane.settings.appearance", "深色", [](auto& s) { return s.appearance() == AppAppearanceMode::dark; }},
        {"korvane.settings.appearance", 1, [](auto& s) { return s.appearance() == AppAppearanceMode::system; }},
        {"korvane.settings.windowShadowStyle", "自动",
         [](auto& s) { return s.windowShadowStyle() == WindowCaptureShadowStyle::tightNoShadow; }},
        {"korvane.settings.windowShadowStyle", "保留阴影（透明边缘）",
         [](auto& s) { return s.windowShadowStyle() == WindowCaptureShadowStyle::withTransparentShadow; }},
        {"korvane.settings.keepRunningInMenuBar", "NO", [](auto& s) { return !s.keepRunningInMenuBar(); }},
        {"korvane.settings.keepRunningInMenuBar", QByteArray("x"), [](auto& s) { return !s.keepRunningInMenuBar(); }},
        {"korvane.settings.showCaptureMagnifier", 0, [](auto& s) { return !s.showCaptureMagnifier(); }},
        {"korvane.settings.includeCursor", "yes", [](auto& s) { return s.includeCursor(); }},
        {"korvane.settings.autoSaveToDisk", 2.5, [](auto& s) { return s.autoSaveToDisk(); }},
        {"korvane.settings.copyOnClose", "NO", [](auto& s) { return s.copyOnClose(); }},
        {"korvane.settings.copyOnClose", false, [](auto& s) { return !s.copyOnClose(); }},
        {"korvane.settings.copyOnClose", 0, [](auto& s) { return !s.copyOnClose(); }},
        {"korvane.settings.copyOnClose", 2, [](auto& s) { return s.copyOnClose(); }},
        {"korvane.settings.timerDelaySeconds", 4, [](auto& s) { return s.timerDelaySeconds() == 3; }},
        {"korvane.settings.timerDelaySeconds", "5", [](auto& s) { return s.timerDelaySeconds() == 5; }},
        {"korvane.settings.timerDelaySeconds", 5.9, [](auto& s) { return s.timerDelaySeconds() == 5; }},
        {"korvane.settings.saveDirectoryPath", "", [](auto& s) { return s.saveDirectoryPath() == "/home/u/Pictures"; }},
        {"korvane.settings.saveDirectoryPath", 42, [](auto& s) { return s.saveDirectoryPath() == "/home/u/Pictures"; }},
        {"korvane.settings.filenameTemplate", "  ", [](auto& s) { return s.filenameTemplate() == "  "; }},
        {"korvane.settings.hotkeys", "{}",
         [](auto& s) { return s.hotkeys() == CaptureSettingsStore::defaultHotkeysMap(); }},
        {"AppleLanguages", QStringList{"zh-Hans"},
         [](auto& s) { return s.interfaceLanguage() == InterfaceLanguage::simplifiedChinese; }},
        {"AppleLanguages", "en", [](auto& s) { return s.interfaceLanguage() == InterfaceLanguage::system; }},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps an earlier preset of the same key from leaking into the
        // next one.
        Fixture f;
        f.preset({{c.key, c.value}});
        const auto s = f.store();
        EXPECT_TRUE(c.check(*s)) << c.key << " = " << c.value.toString().toStdString();
        // Nothing read is written back.
        EXPECT_EQ(f.stored().value(c.key), c.value) << c.key;
    }
}

TEST(CaptureSettingsStoreTest, TimerKeepsOnlyThreeOrFive) {
    Fixture f;
    f.preset({{"korvane.settings.timerDelaySeconds", 4}});
    auto s = f.store();
    s->setTimerDelaySeconds(3);  // equal: nothing written
    // The store already holds 3 in memory, having refused the stored 4, so setting 3 is no change
    // and the 4 stays on disk.
    EXPECT_EQ(f.stored().value("korvane.settings.timerDelaySeconds"), QVariant(qlonglong(4)));
    // The argument is compared before it is corrected: 7 differs from the current 3, so a write
    // takes place, and what is written is the corrected 3. That finally replaces the stored 4.
    s->setTimerDelaySeconds(7);
    EXPECT_EQ(s->timerDelaySeconds(), 3);
    EXPECT_EQ(f.stored().value("korvane.settings.timerDelaySeconds"), QVariant(qlonglong(3)));
    s->setTimerDelaySeconds(5);
    EXPECT_EQ(f.stored().value("korvane.settings.timerDelaySeconds"), QVariant(qlonglong(5)));
    s->setTimerDelaySeconds(3);  // back to 3 is remembered
    EXPECT_EQ(f.stored().value("korvane.settings.timerDelaySeconds"), QVariant(qlonglong(3)));
    EXPECT_EQ(f.store()->timerDelaySeconds(), 3);
}

TEST(CaptureSettingsStoreTest, HotkeyMapReadingAndMigration) {
    // An unknown action name is dropped alone, but a known one with an incomplete combination
    // discards the whole map in favour of the defaults. "[1,2]" parses, yet it is an array and not
    // an object, so it gives the defaults too. Without the migration flag, the main window gains
    // key 35 with mask 2304, unless that action is already bound or another action holds the
    // combination.
    const struct {
        const char* name;
        QVariantMap preset;
        HotkeyMap expected;
        // True where the migration added an entry, so the file must hold the new map. Otherwise
        // the stored bytes must be the preset ones, including members that were dropped on
        // reading.
        bool rewritten;
    } cases[] = {
        {"unknown member dropped",
         {{hotkeysKey,
           json(
               R"({"截图": {"keyCode": 0, "carbonModifiers": 256}, "全屏截屏": {"keyCode": 3, "carbonModifiers": 256}})")},
          {migratedKey, true}},
         {{K::fullscreen, {3, 256}}},
         false},
        {"one bad member spoils all",
         {{hotkeysKey, json(R"({"全屏截屏": {"keyCode": 3}, "延时截屏": {"keyCode": 4, "carbonModifiers": 256}})")}},
         CaptureSettingsStore::defaultHotkeysMap(),
         false},
        {"old map holding the combination keeps it",
         {{hotkeysKey, json(R"({"全屏截屏": {"keyCode": 35, "carbonModifiers": 2304}})")}},
         {{K::fullscreen, optCmdP}},
         false},
        {"old map gains the main-window key",
         {{hotkeysKey, json(R"({"全屏截屏": {"keyCode": 3, "carbonModifiers": 256}})")}, {migratedKey, false}},
         {{K::fullscreen, {3, 256}}, {K::openMainWindow, optCmdP}},
         true},
        {"old map already binding the main window",
         {{hotkeysKey, json(R"({"打开主窗口": {"keyCode": 3, "carbonModifiers": 256}})")}},
         {{K::openMainWindow, {3, 256}}},
         false},
        {"migrated empty map stays empty", {{hotkeysKey, json("{}")}, {migratedKey, true}}, {}, false},
        {"old empty map", {{hotkeysKey, json("{}")}}, {{K::openMainWindow, optCmdP}}, true},
        {"not JSON", {{hotkeysKey, json("[1,2]")}}, CaptureSettingsStore::defaultHotkeysMap(), false},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.preset(c.preset);
        const auto s = f.store();
        EXPECT_EQ(s->hotkeys(), c.expected) << c.name;
        const QVariantMap stored = f.stored();
        // The flag ends up set in every case, also when the map was unusable or needed no new
        // entry, so the migration is not tried again.
        EXPECT_TRUE(stored.value(migratedKey).toBool()) << c.name;
        if (c.rewritten) {
            EXPECT_EQ(storedHotkeys(stored), c.expected) << c.name;
        } else {
            EXPECT_EQ(stored.value(hotkeysKey), c.preset.value(hotkeysKey)) << c.name;
        }
    }
}

TEST(CaptureSettingsStoreTest, SetHotkeyKeepsOneCombinationPerAction) {
    Fixture f;
    auto s = f.store();
    int told = 0;
    s->onHotkeysChanged = [&] { ++told; };

    // The combination belongs to areaOrWindow by default. Giving it to fullscreen takes it away
    // there, and the two changes are reported with a single callback.
    s->setHotkey(shiftCmd1, K::fullscreen);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(s->hotkey(K::areaOrWindow).has_value());
    EXPECT_EQ(s->hotkey(K::fullscreen), shiftCmd1);
    EXPECT_EQ(storedHotkeys(f.stored()), s->hotkeys());
    // The stored JSON keeps the key codes and modifier bits as they are.
    const QJsonObject object = QJsonDocument::fromJson(f.stored().value(hotkeysKey).toByteArray()).object();
    EXPECT_EQ(object.value(QStringLiteral("全屏截屏")).toObject(),
              (QJsonObject{{"keyCode", 18}, {"carbonModifiers", 768}}));

    s->setHotkey(shiftCmd1, K::fullscreen);    // already bound: nothing
    s->setHotkey(std::nullopt, K::scrolling);  // unbound: nothing
    EXPECT_EQ(told, 1);
    s->setHotkey(std::nullopt, K::fullscreen);
    EXPECT_EQ(told, 2);
    EXPECT_FALSE(s->hotkeys().contains(K::fullscreen));
    // Several bindings change at once here, yet the callback again runs only once.
    s->resetHotkeysToDefaults();
    EXPECT_EQ(told, 3);
    EXPECT_EQ(f.store()->hotkeys(), CaptureSettingsStore::defaultHotkeysMap());
}

TEST(CaptureSettingsStoreTest, LastRegionIsRewrittenOrLeftAlone) {
    // In the stored form the second pair is width and height, not the far corner: this rectangle
    // becomes [[0.25,0.1],[0.5,0.4]].
    const CaptureRegionRecord region{2, QRectF(0.25, 0.1, 0.5, 0.4)};
    {
        Fixture f;
        // Spaces and member order differ on purpose from what the store writes, so that a rewrite
        // on loading can be told from an untouched value.
        f.preset({{"korvane.settings.lastCaptureRegion",
                   json(R"({ "normalizedRect" : [[0.25, 0.1], [0.5, 0.4]], "displayID" : 2 })")}});
        auto s = f.store();
        EXPECT_EQ(s->lastCaptureRegion(), region);
        // A readable region is written back in compact form as soon as the store loads it, unlike
        // the settings in the table of wrong kinds, which stay as they were.
        EXPECT_EQ(f.stored().value("korvane.settings.lastCaptureRegion").toByteArray(),
                  QByteArray(R"({"displayID":2,"normalizedRect":[[0.25,0.1],[0.5,0.4]]})"));
        // No region means no key: the member is removed and not stored as an empty value.
        s->setLastCaptureRegion(std::nullopt);
        EXPECT_FALSE(f.stored().contains("korvane.settings.lastCaptureRegion"));
        s->setLastCaptureRegion(region);
        EXPECT_TRUE(f.stored().contains("korvane.settings.lastCaptureRegion"));
        // JSON has no NaN: a region that cannot be written removes the stored one.
        s->setLastCaptureRegion(CaptureRegionRecord{2, QRectF(std::nan(""), 0, 1, 1)});
        EXPECT_FALSE(f.stored().contains("korvane.settings.lastCaptureRegion"));
    }
    {
        Fixture f;
        // The rectangle is an object here and not two pairs, so the region cannot be read. In that
        // case nothing is rewritten and the original bytes stay.
        const QByteArray broken = json(R"({"displayID": 2, "normalizedRect": {"x": 0}})");
        f.preset({{"korvane.settings.lastCaptureRegion", broken}});
        EXPECT_FALSE(f.store()->lastCaptureRegion().has_value());
        EXPECT_EQ(f.stored().value("korvane.settings.lastCaptureRegion").toByteArray(), broken);
    }
}

TEST(CaptureSettingsStoreTest, ChangesWriteOnlyWhenDifferentAndTellTheCallbacks) {
    Fixture f;
    auto s = f.store();
    QList<bool> menuBar;
    QList<AppAppearanceMode> appearances;
    s->onMenuBarPreferenceChanged = [&](bool on) { menuBar << on; };
    s->onAppearanceChanged = [&](AppAppearanceMode mode) { appearances << mode; };
    QSignalSpy cursorSpy(s.get(), &CaptureSettingsStore::includeCursorChanged);

    // These four calls repeat the current values. They must leave no key, no callback and no
    // signal behind, so the file still holds only the migration flag.
    s->setKeepRunningInMenuBar(true);
    s->setIncludeCursor(false);
    s->setAppearance(AppAppearanceMode::system);
    s->setSaveDirectoryPath(s->saveDirectoryPath());
    EXPECT_EQ(f.stored().keys(), QStringList{migratedKey});
    EXPECT_TRUE(menuBar.isEmpty());
    EXPECT_EQ(cursorSpy.count(), 0);

    s->setKeepRunningInMenuBar(false);
    s->setKeepRunningInMenuBar(true);
    EXPECT_EQ(menuBar, (QList<bool>{false, true}));
    // Going back to the default stores true and does not remove the key, so the file records the
    // user's choice.
    EXPECT_EQ(f.stored().value("korvane.settings.keepRunningInMenuBar"), QVariant(true));

    s->setAppearance(AppAppearanceMode::dark);
    // One change of mode reaches two listeners: the store's own callback and the applyAppearance
    // function from the environment.
    EXPECT_EQ(appearances, QList<AppAppearanceMode>{AppAppearanceMode::dark});
    EXPECT_EQ(f.applied, QList<AppAppearanceMode>{AppAppearanceMode::dark});
    s->setIncludeCursor(true);
    s->setWindowShadowStyle(WindowCaptureShadowStyle::withTransparentShadow);
    s->setSaveDirectoryPath(QString());
    s->setFilenameTemplate(QStringLiteral("{app}"));
    s->setAutoSaveToDisk(true);
    s->setCopyOnClose(false);
    const QVariantMap stored = f.stored();
    EXPECT_EQ(stored.value("korvane.settings.appearance"), QVariant(QStringLiteral("深色")));
    EXPECT_EQ(stored.value("korvane.settings.windowShadowStyle"), QVariant(QStringLiteral("保留阴影（透明边缘）")));
    EXPECT_EQ(stored.value("korvane.settings.includeCursor"), QVariant(true));
    EXPECT_EQ(stored.value("korvane.settings.saveDirectoryPath"), QVariant(QString()));  // an empty path is stored
    // Only the change from false to true counts; the earlier call with the current value emitted
    // nothing.
    EXPECT_EQ(cursorSpy.count(), 1);

    // The next run reads all of it back (the empty path falls back to Pictures).
    const auto next = f.store();
    EXPECT_EQ(next->appearance(), AppAppearanceMode::dark);
    EXPECT_TRUE(next->includeCursor());
    EXPECT_EQ(next->windowShadowStyle(), WindowCaptureShadowStyle::withTransparentShadow);
    EXPECT_EQ(next->saveDirectoryPath(), QStringLiteral("/home/u/Pictures"));
    EXPECT_EQ(next->filenameTemplate(), QStringLiteral("{app}"));
    EXPECT_TRUE(next->autoSaveToDisk());
    EXPECT_FALSE(next->copyOnClose());
}

TEST(CaptureSettingsStoreTest, QuickSaveQualityIsClampedAndIgnoresTinyChanges) {
    Fixture f;
    auto s = f.store();
    QSignalSpy spy(s.get(), &CaptureSettingsStore::exportOptionsChanged);
    // The default is 0.88, and a difference of 0.0005 is too small to count as a change.
    s->setQuickSaveQuality(0.8805);
    EXPECT_EQ(spy.count(), 0);
    // Values are held between 0.4 and 1.0: 1.5 comes out as 1.0 and 0.1 as 0.4.
    s->setQuickSaveQuality(1.5);
    EXPECT_EQ(s->quickSaveQuality(), 1.0);
    s->setQuickSaveQuality(0.1);
    EXPECT_EQ(s->quickSaveQuality(), 0.4);
    s->setQuickSaveFormat(ExportFormat::jpeg);
    EXPECT_EQ(s->exportOptions().format, ExportFormat::jpeg);
    EXPECT_EQ(s->quickSaveExportOptions().quality, 0.4);
    // Two quality changes and one format change; the tiny step at the start is not among them.
    EXPECT_EQ(spy.count(), 3);
    // Written under the export keys and read by the next run.
    EXPECT_EQ(f.stored().value("korvane.export.quality"), QVariant(0.4));
    EXPECT_EQ(f.store()->exportOptions(), s->exportOptions());
}

TEST(CaptureSettingsStoreTest, ExportOptionsComeFromTheExportKeys) {
    Fixture f;
    f.preset({{"korvane.export.format", "JPEG"}, {"korvane.export.quality", 0.7}});
    const auto s = f.store();
    EXPECT_EQ(s->quickSaveFormat(), ExportFormat::jpeg);
    EXPECT_EQ(s->quickSaveQuality(), 0.7);
    // The two preset keys and the migration flag.
    EXPECT_EQ(f.stored().keys().size(), 3);  // read, not written back
}

TEST(CaptureSettingsStoreTest, NonPersistingStoreWritesNothingButStillReacts) {
    Fixture f;
    f.preset({{"korvane.settings.includeCursor", true}});
    // Taken before any store exists, so it lacks the migration flag. The comparison at the end
    // therefore also shows that a store without persistence does not write that flag.
    const QVariantMap before = f.stored();
    auto s = f.store(false);
    EXPECT_FALSE(s->includeCursor());  // nothing is read
    int hotkeysTold = 0;
    QList<bool> menuBar;
    QList<AppAppearanceMode> appearances;
    s->onHotkeysChanged = [&] { ++hotkeysTold; };
    s->onMenuBarPreferenceChanged = [&](bool on) { menuBar << on; };
    s->onAppearanceChanged = [&](AppAppearanceMode mode) { appearances << mode; };

    s->setAppearance(AppAppearanceMode::light);
    s->setKeepRunningInMenuBar(false);
    // This combination is the main window's by default, so the call both takes it away there and
    // binds the timer. It is still told once.
    s->setHotkey(optCmdP, K::timer);
    s->setIncludeCursor(true);
    s->setTimerDelaySeconds(5);
    s->setInterfaceLanguage(InterfaceLanguage::english);
    s->setLaunchAtLogin(true);
    s->setLastCaptureRegion(CaptureRegionRecord{1, QRectF(0, 0, 1, 1)});
    s->setQuickSaveQuality(0.5);
    s->refreshSystemLanguages();

    EXPECT_EQ(f.stored(), before);
    EXPECT_EQ(f.applied, QList<AppAppearanceMode>{AppAppearanceMode::light});
    EXPECT_EQ(appearances, QList<AppAppearanceMode>{AppAppearanceMode::light});
    EXPECT_EQ(menuBar, QList<bool>{false});
    EXPECT_EQ(hotkeysTold, 1);
    // The switch changes in memory only: the getter gives true while the login item is not
    // touched.
    EXPECT_EQ(f.autostart->enableCalls, 0);
    EXPECT_TRUE(s->launchAtLogin());
    // The list stays empty after the refresh, although the fixture would offer en-US.
    EXPECT_TRUE(s->systemLanguages().isEmpty());
}

TEST(CaptureSettingsStoreTest, InterfaceLanguageIsStoredForTheNextLaunch) {
    Fixture f;
    // Launch language and system list agree on Chinese here, so following the system needs no
    // restart. English differs from the language the run started with and does.
    f.launchLanguage = InterfaceLanguage::simplifiedChinese;
    f.systemLanguages = {QStringLiteral("zh-Hans-CN")};
    auto s = f.store();
    s->refreshSystemLanguages();
    EXPECT_EQ(s->systemLanguages(), f.systemLanguages);
    EXPECT_FALSE(s->languageRestartNeeded());

    s->setInterfaceLanguage(InterfaceLanguage::english);
    EXPECT_EQ(f.stored().value("AppleLanguages").toStringList(), QStringList{"en"});
    EXPECT_TRUE(s->languageRestartNeeded());
    // A fresh handle sees the new language because stored() has just flushed the store's file. The
    // two readers checked next, one on a settings handle and one on a plain map, must agree.
    const auto settings = TypedSettings::open(f.path());
    EXPECT_EQ(CaptureSettingsStore::storedInterfaceLanguage(*settings), InterfaceLanguage::english);
    EXPECT_EQ(InterfaceLanguages::preference(f.stored()), InterfaceLanguage::english);

    s->setInterfaceLanguage(InterfaceLanguage::system);
    // Following the system is stored as the absence of the key.
    EXPECT_FALSE(f.stored().contains("AppleLanguages"));
    EXPECT_FALSE(s->languageRestartNeeded());
}

TEST(CaptureSettingsStoreTest, LaunchAtLoginFollowsTheAutostartEntry) {
    Fixture f;
    f.autostart->enabled = true;
    auto s = f.store();
    EXPECT_TRUE(s->launchAtLogin());  // read at creation

    s->setLaunchAtLogin(false);
    EXPECT_EQ(f.autostart->disableCalls, 1);
    EXPECT_FALSE(f.autostart->enabled);

    f.autostart->failChanges = true;
    s->setLaunchAtLogin(true);
    // The attempt is counted although the fake refuses it, which shows that the store did ask. The
    // getter then follows the entry, which is still off.
    EXPECT_EQ(f.autostart->enableCalls, 1);
    EXPECT_FALSE(s->launchAtLogin());  // a refused change falls back
    EXPECT_FALSE(s->launchAtLoginRequiresApproval());

    f.autostart->failChanges = false;
    f.autostart->enabled = true;  // changed outside
    // An entry changed from outside is noticed only through this call, which copies its state into
    // the store.
    s->refreshLaunchAtLoginStatus();
    EXPECT_TRUE(s->launchAtLogin());
    EXPECT_EQ(f.autostart->enableCalls, 1);  // syncing does not write back

    // With autostart unavailable, switching off does not reach the entry: disableCalls stays at
    // the 1 from the start of the test.
    f.autostart->available = false;
    s->setLaunchAtLogin(false);
    s->setLaunchAtLogin(true);
    EXPECT_TRUE(s->launchAtLogin());
    EXPECT_EQ(f.autostart->disableCalls, 1);
}

TEST(CaptureSettingsStoreTest, SaveDirectoryResolvesTildeAndBlanks) {
    Fixture f;
    auto s = f.store(false);
    // The URL is the cleaned form of the path: the blank and line break at the end are cut and the
    // tilde becomes the home folder. A path of blanks only counts as unset and leads to the
    // pictures folder.
    s->setSaveDirectoryPath(QStringLiteral("~/Shots \n"));
    EXPECT_EQ(s->saveDirectoryURL(), QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/Shots")));
    s->setSaveDirectoryPath(QStringLiteral("   "));
    EXPECT_EQ(s->saveDirectoryURL(), QUrl::fromLocalFile(QStringLiteral("/home/u/Pictures")));
    s->resetFilenameTemplateToDefault();
    s->setSaveDirectoryPath(QStringLiteral("/x"));
    s->resetSaveDirectoryToDefault();
    EXPECT_EQ(s->saveDirectoryPath(), QStringLiteral("/home/u/Pictures"));
}

TEST(CaptureSettingsStoreTest, ChosenFolderBecomesTheSavePath) {
    Fixture f;
    auto s = f.store();
    const auto chooser = std::make_shared<FakeFolderChooser>();
    s->attachViews(nullptr, chooser);
    s->setSaveDirectoryPath(QStringLiteral("~/Shots "));
    s->chooseSaveDirectoryDialog();  // cancelled
    EXPECT_EQ(chooser->calls, 1);
    EXPECT_EQ(chooser->title, L10n::text(QStringLiteral("选择截屏默认保存目录")));
    // The dialog opens in the resolved folder, while the saved path keeps the text as typed,
    // trailing blank included, because nothing was chosen.
    EXPECT_EQ(chooser->startFolder, QDir::homePath() + QStringLiteral("/Shots"));
    EXPECT_EQ(s->saveDirectoryPath(), QStringLiteral("~/Shots "));

    const QString shots = f.home.file(QStringLiteral("shots"));
    // The folder has to exist and be writable, since the store refuses any other choice.
    ASSERT_TRUE(QDir().mkpath(shots));
    chooser->answer = shots;
    EXPECT_EQ(s->chooseSaveDirectoryDialog(), CaptureSettingsStore::FolderChoice::chosen);
    EXPECT_EQ(s->saveDirectoryPath(), shots);
    EXPECT_EQ(f.stored().value("korvane.settings.saveDirectoryPath"), QVariant(shots));
}

// A folder no capture could be saved into is refused, and the folder in use stays.
TEST(CaptureSettingsStoreTest, UnwritableChosenFolderIsRefused) {
    Fixture f;
    auto s = f.store();
    const auto chooser = std::make_shared<FakeFolderChooser>();
    s->attachViews(nullptr, chooser);
    s->setSaveDirectoryPath(f.home.path());
    const QString locked = f.home.file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // For a user such as root, permission bits do not prevent writing. The locked folder would
    // then be accepted, so its case is skipped and only the missing folder is tried.
    const bool rootWritesAnywhere = QFileInfo(locked).isWritable();
    for (const QString& folder : {f.home.file(QStringLiteral("missing")), locked}) {
        if (folder == locked && rootWritesAnywhere) continue;
        chooser->answer = folder;
        EXPECT_EQ(s->chooseSaveDirectoryDialog(), CaptureSettingsStore::FolderChoice::notWritable)
            << folder.toStdString();
        EXPECT_EQ(s->saveDirectoryPath(), f.home.path());
    }
    // Gives write access back before the fixture and its folder go. The loop uses EXPECT and not
    // ASSERT, so this line is reached even after a failed check.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Another version's keys, a user's edit and plain JSON values are read by the setting's rules and
// left exactly as they are; a change rewrites its own member only.
TEST(CaptureSettingsStoreTest, ForeignKeysAndPlainValuesComeOutByteForByte) {
    Fixture f;
    // The uneven spacing, the 2.50 and the null would not all survive parsing and writing the
    // whole document again, so they reveal such a rewrite. Plain values stand next to members in
    // the typed form with "type" and "value". The migration flag is already true, so loading has
    // nothing to write.
    const QByteArray original = R"({
  "org.other.version" : {"type": "int", "value": 7},
  "korvane.settings.includeCursor": 1,
  "korvane.settings.timerDelaySeconds": 5,
  "korvane.settings.copyOnClose": "hello",
  "korvane.settings.saveDirectoryPath": "/srv/shots",
  "korvane.settings.migrated.openMainWindowHotkey": true,
  "korvane.export.quality": 0.5,
  "korvane.export.bgR": {"type": "bytes", "value": "!!"},
  "a note": [1, 2.50, null, {"nested": "yes"}]
}
)";
    // Reads the raw file and not the parsed settings, since a difference in layout would be
    // invisible in the values.
    const auto fileBytes = [&] {
        QFile file(f.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    {
        QFile file(f.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    auto s = f.store();
    EXPECT_TRUE(s->includeCursor());
    EXPECT_EQ(s->timerDelaySeconds(), 5);
    EXPECT_TRUE(s->copyOnClose());  // a text is no Boolean
    EXPECT_EQ(s->saveDirectoryPath(), QStringLiteral("/srv/shots"));
    EXPECT_EQ(s->exportOptions().quality, 0.5);
    // The presence of that one key is enough to leave the white default: the unusable red and the
    // absent components count as 0, and alpha as 1, which makes opaque black.
    EXPECT_EQ(s->exportOptions().backgroundFillColor, (RGBAColor{0, 0, 0, 1}));  // red present, of no number kind
    EXPECT_EQ(fileBytes(), original);

    s->setIncludeCursor(false);
    f.settle();
    QByteArray expected = original;
    // Only the value of the changed member is replaced. It goes from a plain 1 to the typed
    // Boolean form, while the spacing and the order around it stay.
    expected.replace(R"("korvane.settings.includeCursor": 1)",
                     R"("korvane.settings.includeCursor": {"type":"bool","value":false})");
    EXPECT_EQ(fileBytes(), expected);
    // Values of an unexpected kind do not make a file damaged; only the text as a whole failing to
    // parse does, as in the next test.
    EXPECT_FALSE(QFile::exists(f.path() + QStringLiteral(".damaged")));
}

// Through the user's own settings path: only a persisting store touches the file.
TEST(CaptureSettingsStoreTest, OnlyAPersistingStoreSetsADamagedUserFileAside) {
    TempHome home;
    struct ConfigHome {
        // Initialised before the constructor body runs, so it holds the old value and not the new
        // one. The destructor puts it back for later tests in the same process; a variable that
        // was empty ends up unset.
        QByteArray previous = qgetenv("XDG_CONFIG_HOME");
        explicit ConfigHome(const QString& path) { qputenv("XDG_CONFIG_HOME", path.toLocal8Bit()); }
        ~ConfigHome() { previous.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", previous); }
    } configHome(home.path());
    const QString path = home.file(QStringLiteral("org.korvane.Korvane/Korvane.json"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Cut off in the middle of a value and without its closing brace, so it is not valid JSON.
    const QByteArray damaged = R"({"korvane.settings.includeCursor": tru)";
    const auto bytesAt = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    {
        // Created without an environment, so it finds the file through XDG_CONFIG_HOME. The block
        // ends the store's life before the bytes are compared.
        CaptureSettingsStore store(false);
        store.setIncludeCursor(true);
    }
    EXPECT_EQ(bytesAt(path), damaged);
    {
        CaptureSettingsStore store(true);
        // Nothing can be read from the damaged text, so the default applies. The old bytes move to
        // the .damaged file unchanged, and a new file takes their place.
        EXPECT_FALSE(store.includeCursor());
    }
    EXPECT_EQ(bytesAt(path + QStringLiteral(".damaged")), damaged);
    EXPECT_TRUE(QFile::exists(path));  // the fresh file, holding the migration flag
}

TEST(CaptureSettingsStoreTest, AppStateOwnsOneStoreWithItsPersistence) {
    // The false is passed on to the store, so a state made without persistence leaves the settings
    // file alone as well.
    KorvaneAppState state(false);
    EXPECT_FALSE(state.settings().persistToDisk());
    EXPECT_EQ(&state.settings(), &state.settings());
    // As a QObject child the store is deleted together with the state, so a reference from
    // settings() must not be used after the state is gone.
    EXPECT_EQ(state.settings().parent(), &state);
}
