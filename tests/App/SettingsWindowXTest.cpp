#include "Platform/Hotkeys/KeyCodeTable.h"
#include "Platform/Hotkeys/XcbHotkeyBackend.h"
#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "State/CaptureSettingsStore.h"
#include "Views/Settings/CaptureSettingsView.h"
#include "Views/Settings/HotkeyRecorderButton.h"
#include "Views/Settings/SaveSettingsTab.h"
#include "Views/Settings/SettingsTitlebarTabButton.h"
#include "Views/Settings/ShortcutsSettingsTab.h"
#include "Views/Common/StudioButton.h"
#include "support/KorvaneInstance.h"
#include "support/XTools.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeHotkeyBackend.h"

#include <QDir>
#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using XTools::waitUntil;
using XTools::xdotool;

struct XWindow {
    QString id;
    QRect geometry;
    QString name;
};

constexpr std::uint32_t ctrlAlt = GlobalHotkeyCombo::commandMask | GlobalHotkeyCombo::optionMask;
constexpr std::uint32_t ctrlShift = GlobalHotkeyCombo::commandMask | GlobalHotkeyCombo::shiftMask;

// Another X client's view of the keyboard: whether a combination is free to grab. A combination
// Korvane holds cannot be grabbed; one it gave up can (and is let go again at once).
class KeyProbe {
public:
    KeyProbe() : backend_(XcbHotkeyBackend::open()) {}
    bool isFree(const GlobalHotkeyCombo& combo) {
        const auto [keycode, modifiers] = key(combo);
        if (!backend_ || !backend_->grab(keycode, modifiers)) return false;
        backend_->ungrab(keycode, modifiers);
        return true;
    }
    bool hold(const GlobalHotkeyCombo& combo) {
        const auto [keycode, modifiers] = key(combo);
        return backend_ && backend_->grab(keycode, modifiers);
    }

private:
    static std::pair<std::uint32_t, std::uint16_t> key(const GlobalHotkeyCombo& combo) {
        return {KeyCodeTable::xKeycode(combo.keyCode).value_or(0), KeyCodeTable::xModifierMask(combo.carbonModifiers)};
    }
    std::unique_ptr<XcbHotkeyBackend> backend_;
};

// Where the settings window's controls lie: the same window built here, laid out but never shown
// on screen, gives the positions Korvane's own window has.
class SettingsLayout {
public:
    SettingsLayout()
        : window_({.settings = settings_, .hotkeys = hotkeys_, .clipboard = clipboard_, .screenReadable = [] { return true; }}) {
        window_.setAttribute(Qt::WA_DontShowOnScreen);
        window_.show();
    }
    QPoint tab(SettingsTab tab) { return centre(window_.tabButton(tab)); }
    QPoint recorder(CaptureActionKind action) {
        select(SettingsTab::shortcuts);
        return centre(window_.currentTabAs<ShortcutsSettingsTab>()->recorder(action)->recordButton());
    }
    QPoint templateField() {
        select(SettingsTab::save);
        return centre(window_.currentTabAs<SaveSettingsTab>()->templateField());
    }

private:
    void select(SettingsTab tab) {
        settings_.setSelectedSettingsTab(tab);
        window_.layout()->activate();
        QCoreApplication::processEvents();
    }
    QPoint centre(QWidget* widget) {
        window_.layout()->activate();
        QCoreApplication::processEvents();
        return widget->mapTo(&window_, widget->rect().center());
    }
    CaptureSettingsStore settings_{false};
    GlobalHotkeyManager hotkeys_{std::make_unique<FakeHotkeyBackend>()};
    FakeClipboard clipboard_;
    CaptureSettingsView window_;
};

class SettingsWindowXTest : public ::testing::Test {
protected:
    QString shots() const { return scratch_.filePath(QStringLiteral("shots")); }

    void start() {
        QDir().mkpath(shots());
        const QJsonObject settings{
            {QStringLiteral("korvane.settings.openInEditorAfterCapture"), KorvaneInstance::boolean(false)},
            {QStringLiteral("korvane.settings.autoSaveToDisk"), KorvaneInstance::boolean(true)},
            {QStringLiteral("korvane.settings.saveDirectoryPath"), KorvaneInstance::text(shots())},
        };
        instance_ = std::make_unique<KorvaneInstance>(
            KorvaneInstance::Hotkeys{{CaptureActionKind::fullscreen, {20, ctrlShift}}}, settings);
        ASSERT_TRUE(instance_->start());
    }

    QList<XWindow> windows() const {
        QList<XWindow> result;
        const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                         QString::number(instance_->process().processId())})
                                    .split(u'\n', Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            QRect geometry;
            for (const QString& line : xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id})
                                           .split(u'\n', Qt::SkipEmptyParts)) {
                const int value = line.section(u'=', 1).toInt();
                if (line.startsWith(QStringLiteral("X="))) geometry.moveLeft(value);
                if (line.startsWith(QStringLiteral("Y="))) geometry.moveTop(value);
                if (line.startsWith(QStringLiteral("WIDTH="))) geometry.setWidth(value);
                if (line.startsWith(QStringLiteral("HEIGHT="))) geometry.setHeight(value);
            }
            result.append({id, geometry, xdotool({QStringLiteral("getwindowname"), id})});
        }
        return result;
    }
    std::optional<XWindow> windowNamed(const QString& name) const {
        for (const XWindow& window : windows()) {
            if (window.name == name) return window;
        }
        return std::nullopt;
    }
    bool overlayShown() const {
        for (const XWindow& window : windows()) {
            if (window.geometry == QRect(0, 0, 1600, 1000)) return true;
        }
        return false;
    }
    // Hot keys are grabbed once launching is done: press until `happened`.
    bool pressUntil(const QString& keys, const std::function<bool()>& happened) {
        return waitUntil(
            [&] {
                xdotool({QStringLiteral("key"), keys});
                return waitUntil(happened, 4000);
            },
            20000);
    }
    // The main window with Ctrl+Alt+P, then the settings with Ctrl+, as a user opens them.
    std::optional<XWindow> openSettings() {
        if (!windowNamed(QStringLiteral("Korvane")) &&
            !pressUntil(QStringLiteral("ctrl+alt+p"), [&] { return windowNamed(QStringLiteral("Korvane")).has_value(); }))
            return std::nullopt;
        const XWindow main = *windowNamed(QStringLiteral("Korvane"));
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main.id});
        if (!pressUntil(QStringLiteral("ctrl+comma"), [&] { return windowNamed(QStringLiteral("Settings")).has_value(); }))
            return std::nullopt;
        const XWindow settings = *windowNamed(QStringLiteral("Settings"));
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), settings.id});
        return settings;
    }
    void click(const XWindow& window, QPoint point) {
        const QPoint at = window.geometry.topLeft() + point;
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }
    // Orange: the colour of a warning note.
    bool showsOrange(const XWindow& window) const {
        const QString path = scratch_.filePath(QStringLiteral("settings.png"));
        if (!XTools::run(QStringLiteral("import"), {QStringLiteral("-window"), window.id, path})) return false;
        const QImage image(path);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 230 && c.green() > 120 && c.green() < 175 && c.blue() < 60) return true;
            }
        }
        return false;
    }

    QTemporaryDir scratch_;
    std::unique_ptr<KorvaneInstance> instance_;
};

}  // namespace

TEST_F(SettingsWindowXTest, ARecordedHotKeyReplacesTheOldOneAndEscapeKeepsIt) {
    SettingsLayout layout;
    KeyProbe probe;
    const GlobalHotkeyCombo oldArea{18, ctrlShift}, newArea{26, ctrlAlt}, ocr{19, ctrlShift}, held{28, ctrlAlt};
    ASSERT_TRUE(probe.hold(held));  // Ctrl+Alt+8 belongs to another program
    start();
    const auto settings = openSettings();
    ASSERT_TRUE(settings);
    ASSERT_FALSE(probe.isFree(oldArea));

    click(*settings, layout.tab(SettingsTab::shortcuts));
    click(*settings, layout.recorder(CaptureActionKind::areaOrWindow));
    // Recording: every hot key is let go, so the combination can be pressed here.
    ASSERT_TRUE(waitUntil([&] { return probe.isFree(oldArea); }));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+7")});
    ASSERT_TRUE(waitUntil([&] { return !probe.isFree(newArea); }));
    EXPECT_TRUE(probe.isFree(oldArea));

    // Escape during a recording cancels it and the window stays; the hot keys come back.
    click(*settings, layout.recorder(CaptureActionKind::ocr));
    ASSERT_TRUE(waitUntil([&] { return probe.isFree(ocr); }));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return !probe.isFree(ocr); }));
    EXPECT_TRUE(windowNamed(QStringLiteral("Settings")).has_value());

    // A combination another program holds is kept but reported on its row.
    EXPECT_FALSE(showsOrange(*settings));
    click(*settings, layout.recorder(CaptureActionKind::timer));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+8")});
    EXPECT_TRUE(waitUntil([&] { return showsOrange(*settings); }));

    // Escape now closes the window; the new key opens the capture overlay.
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return !windowNamed(QStringLiteral("Settings")).has_value(); }));
    ASSERT_TRUE(pressUntil(QStringLiteral("ctrl+alt+7"), [&] { return overlayShown(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !overlayShown(); }));
}

TEST_F(SettingsWindowXTest, ATemplateTypedInTheSaveTabNamesTheNextCapture) {
    SettingsLayout layout;
    start();
    const auto settings = openSettings();
    ASSERT_TRUE(settings);
    click(*settings, layout.tab(SettingsTab::save));
    click(*settings, layout.templateField());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("picked_{w}x{h}")});
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});  // ends the editing; the window stays
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return !windowNamed(QStringLiteral("Settings")).has_value(); }));
    ASSERT_TRUE(pressUntil(QStringLiteral("ctrl+shift+3"), [&] { return !QDir(shots()).isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] {
        return QDir(shots()).entryList(QDir::Files).contains(QStringLiteral("picked_1600x1000.png"));
    }));
}
