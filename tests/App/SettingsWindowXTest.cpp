#include "Platform/Hotkeys/KeyCodeTable.h"
#include "Platform/Hotkeys/XcbHotkeyBackend.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Settings/HotkeyRecorderButton.h"
#include "Views/Settings/SaveSettingsTab.h"
#include "Views/Settings/SettingsWindowFixture.h"
#include "Views/Settings/ShortcutsSettingsTab.h"
#include "support/KorvaneInstance.h"
#include "support/XTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using XTools::pressUntil;
using XTools::waitUntil;
using XTools::xdotool;
using Window = KorvaneInstance::Window;
using K = CaptureActionKind;

constexpr std::uint32_t ctrlShift = GlobalHotkeyCombo::commandMask | GlobalHotkeyCombo::shiftMask;
constexpr std::uint32_t ctrlAlt = GlobalHotkeyCombo::commandMask | GlobalHotkeyCombo::optionMask;
constexpr GlobalHotkeyCombo ctrlShift3{20, ctrlShift};
constexpr GlobalHotkeyCombo ctrlShift4{21, ctrlShift};
constexpr GlobalHotkeyCombo ctrlAlt7{26, ctrlAlt};
constexpr GlobalHotkeyCombo ctrlAlt8{28, ctrlAlt};

// Grabs made by this test, as another program on the desktop would make them.
class OtherClient {
public:
    OtherClient() : x_(XcbHotkeyBackend::open()) {}

    bool grab(const GlobalHotkeyCombo& combo) {
        return x_ &&
               x_->grab(*KeyCodeTable::xKeycode(combo.keyCode), KeyCodeTable::xModifierMask(combo.carbonModifiers));
    }
    void ungrab(const GlobalHotkeyCombo& combo) {
        x_->ungrab(*KeyCodeTable::xKeycode(combo.keyCode), KeyCodeTable::xModifierMask(combo.carbonModifiers));
    }
    // Whether some other client holds the combination (a grab of it is refused). Never probe a
    // combination the other program may be grabbing at the same moment: its grab would fail.
    bool heldElsewhere(const GlobalHotkeyCombo& combo) {
        if (!grab(combo)) return true;
        ungrab(combo);
        return false;
    }

private:
    std::unique_ptr<XcbHotkeyBackend> x_;
};

// The settings window laid out in this process, with the same fonts and language as the program's:
// where a control sits in the window's client area.
class SettingsLayout {
public:
    SettingsLayout() {
        twin_.window->setAttribute(Qt::WA_DontShowOnScreen);
        twin_.window->show();
    }

    QRect rectOf(SettingsTab tab, const std::function<QWidget*(CaptureSettingsView&)>& control) {
        twin_.select(tab);
        twin_.window->layout()->activate();
        QWidget* widget = control(*twin_.window);
        return QRect(widget->mapTo(twin_.window.get(), QPoint(0, 0)), widget->size());
    }
    QRect tabButton(SettingsTab tab) {
        return rectOf(tab, [tab](CaptureSettingsView& window) -> QWidget* { return window.tabButton(tab); });
    }
    QRect recorder(K action) {
        return rectOf(SettingsTab::shortcuts, [action](CaptureSettingsView& window) -> QWidget* {
            return window.currentTabAs<ShortcutsSettingsTab>()->recorder(action)->recordButton();
        });
    }

private:
    SettingsWindowFixture twin_;
};

QImage screen() {
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("root.png"));
    if (!XTools::run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path})) return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Pixels of the warning orange (text drawn in it, so also a little blended).
int orangePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 225 && std::abs(c.green() - 149) < 35 && c.blue() < 70) ++count;
        }
    }
    return count;
}

QJsonObject storedSettings(const KorvaneInstance& korvane) {
    QFile file(korvane.settingsPath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString storedText(const KorvaneInstance& korvane, const char* key) {
    return storedSettings(korvane).value(QString::fromLatin1(key)).toObject().value(QStringLiteral("value")).toString();
}

class SettingsWindowXTest : public ::testing::Test {
protected:
    // Korvane in English with `hotkeys` and `settings` besides, launched as at login (no window);
    // true once its hot keys are grabbed (Ctrl+Shift+4 opens the overlay).
    bool start(const KorvaneInstance::Hotkeys& hotkeys, QJsonObject settings = {}) {
        settings.insert(
            QStringLiteral("AppleLanguages"),
            QJsonObject{{QStringLiteral("type"), QStringLiteral("list")},
                        {QStringLiteral("value"), QJsonArray{KorvaneInstance::text(QStringLiteral("en"))}}});
        settings.insert(QStringLiteral("korvane.settings.openInEditorAfterCapture"), KorvaneInstance::boolean(false));
        korvane_ = std::make_unique<KorvaneInstance>(hotkeys, settings);
        if (!korvane_->start()) return false;
        if (!pressUntil(QStringLiteral("ctrl+shift+4"), [&] { return korvane_->overlayShown(); })) return false;
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        return waitUntil([&] { return !korvane_->overlayShown(); });
    }

    // The main window by its hot key, then Ctrl+, in it, as a user opens the settings.
    std::optional<Window> openSettings() {
        std::optional<Window> main;
        if (!pressUntil(QStringLiteral("ctrl+alt+p"),
                        [&] { return (main = korvane_->windowNamed(QStringLiteral("Korvane"))).has_value(); })) {
            return std::nullopt;
        }
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main->id, QStringLiteral("key"),
                 QStringLiteral("ctrl+comma")});
        return settingsWindow();
    }

    // The settings window once shown and in place, made the active window.
    std::optional<Window> settingsWindow() {
        std::optional<Window> settings;
        std::optional<Window> before;
        const bool settled = waitUntil([&] {
            before = settings;
            settings = korvane_->windowNamed(QStringLiteral("Settings"));
            return settings && before && settings->geometry == before->geometry;
        });
        if (!settled) return std::nullopt;
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), settings->id});
        return settings;
    }

    // Clicks the middle of `control` (client-area coordinates of `window`), the pointer coming from
    // elsewhere as a hand's would: it enters the control first.
    static void click(const Window& window, QRect control) {
        const QPoint at = window.geometry.topLeft() + control.center();
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x() - 8),
                 QString::number(at.y() - 4), QStringLiteral("mousemove"), QStringLiteral("--sync"),
                 QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    // Clicks a tab and waits until the window shows something new where `watched` lies.
    static bool switchTab(const Window& window, QRect tab, QRect watched) {
        const QRect area = watched.translated(window.geometry.topLeft());
        const QImage before = screen().copy(area);
        click(window, tab);
        return waitUntil([&] { return screen().copy(area) != before; });
    }

    std::unique_ptr<KorvaneInstance> korvane_;
    SettingsLayout layout_;
    OtherClient other_;
};

}  // namespace

// Ctrl+Alt+7 recorded for the region capture with real key presses takes over from Ctrl+Shift+4;
// Escape while recording keeps the binding and the window.
TEST_F(SettingsWindowXTest, ARecordedHotKeyOpensTheOverlayAndEscapeCancelsRecording) {
    ASSERT_TRUE(start({{K::areaOrWindow, ctrlShift4}}));
    std::optional<Window> window = openSettings();
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->geometry.size(), QSize(540, 580));
    const QRect box = layout_.recorder(K::areaOrWindow);
    ASSERT_TRUE(switchTab(*window, layout_.tabButton(SettingsTab::shortcuts), box));

    click(*window, box);
    // Recording gives every hot key up until it ends.
    ASSERT_TRUE(waitUntil([&] { return !other_.heldElsewhere(ctrlShift4); }));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+7")});
    ASSERT_TRUE(pressUntil(QStringLiteral("ctrl+alt+7"), [&] { return korvane_->overlayShown(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return !korvane_->overlayShown(); }));
    // The old combination is free again: pressing it can no longer reach Korvane.
    EXPECT_FALSE(other_.heldElsewhere(ctrlShift4));

    // Shown again after the capture, perhaps elsewhere.
    ASSERT_TRUE((window = settingsWindow()).has_value());
    click(*window, box);
    ASSERT_TRUE(waitUntil([&] { return !other_.heldElsewhere(ctrlAlt7); }));
    // Escape ends the recording; had it not, Ctrl+Alt+8 would become the binding.
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+8")});
    EXPECT_TRUE(pressUntil(QStringLiteral("ctrl+alt+7"), [&] { return korvane_->overlayShown(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !korvane_->overlayShown(); }));
    EXPECT_TRUE(settingsWindow().has_value()) << "Escape while recording closed the window";
    EXPECT_FALSE(other_.heldElsewhere(ctrlAlt8));
}

// A combination another program grabbed first stays stored and its row says why it does nothing.
TEST_F(SettingsWindowXTest, ACombinationHeldByAnotherProgramIsReportedOnItsRow) {
    ASSERT_TRUE(other_.grab(ctrlAlt8));
    ASSERT_TRUE(start({{K::areaOrWindow, ctrlShift4}, {K::fullscreen, ctrlAlt8}}));
    const std::optional<Window> window = openSettings();
    ASSERT_TRUE(window.has_value());
    const QRect row = layout_.recorder(K::fullscreen);
    ASSERT_TRUE(switchTab(*window, layout_.tabButton(SettingsTab::shortcuts), row));
    EXPECT_TRUE(waitUntil([&] { return orangePixels(screen().copy(window->geometry)) > 20; }));
    other_.ungrab(ctrlAlt8);
}

// Recording a combination another program holds still records it (the keyboard is Korvane's while
// recording), and the row says at once that it is taken.
TEST_F(SettingsWindowXTest, RecordingACombinationHeldElsewhereSaysSoAtOnce) {
    ASSERT_TRUE(other_.grab(ctrlAlt8));
    const auto release = qScopeGuard([this] { other_.ungrab(ctrlAlt8); });
    ASSERT_TRUE(start({{K::areaOrWindow, ctrlShift4}}));
    const std::optional<Window> window = openSettings();
    ASSERT_TRUE(window.has_value());
    const QRect box = layout_.recorder(K::fullscreen);
    ASSERT_TRUE(switchTab(*window, layout_.tabButton(SettingsTab::shortcuts), box));
    EXPECT_EQ(orangePixels(screen().copy(window->geometry)), 0);
    click(*window, box);
    // Recording has begun once Korvane gives its hot keys up.
    ASSERT_TRUE(waitUntil([&] { return !other_.heldElsewhere(ctrlShift4); }));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+8")});
    EXPECT_TRUE(waitUntil([&] { return orangePixels(screen().copy(window->geometry)) > 20; }, 5000));
}

// A folder chosen in the folder dialog and a template typed into its field name the next capture.
TEST_F(SettingsWindowXTest, TheChosenFolderAndTypedTemplateNameTheNextCapture) {
    QTemporaryDir scratch;
    const QString mine = scratch.filePath(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().mkpath(mine));
    const QJsonObject foreign{{QStringLiteral("type"), QStringLiteral("string")},
                              {QStringLiteral("value"), QStringLiteral("kept")}};
    ASSERT_TRUE(start({{K::areaOrWindow, ctrlShift4}, {K::fullscreen, ctrlShift3}},
                      {{QStringLiteral("korvane.settings.autoSaveToDisk"), KorvaneInstance::boolean(true)},
                       {QStringLiteral("korvane.settings.saveDirectoryPath"),
                        KorvaneInstance::text(scratch.filePath(QStringLiteral("shots")))},
                       {QStringLiteral("org.example.someoneElse"), foreign}}));
    const std::optional<Window> window = openSettings();
    ASSERT_TRUE(window.has_value());
    const QRect choose = layout_.rectOf(SettingsTab::save, [](CaptureSettingsView& view) -> QWidget* {
        return view.currentTabAs<SaveSettingsTab>()->chooseFolderButton();
    });
    const QRect field = layout_.rectOf(SettingsTab::save, [](CaptureSettingsView& view) -> QWidget* {
        return view.currentTabAs<SaveSettingsTab>()->templateField();
    });
    ASSERT_TRUE(switchTab(*window, layout_.tabButton(SettingsTab::save), field));

    // The folder dialog: the path typed into its name field.
    click(*window, choose);
    std::optional<Window> dialog;
    ASSERT_TRUE(waitUntil([&] {
        for (const Window& shown : korvane_->windows()) {
            if (shown.id != window->id && shown.name != QStringLiteral("Korvane")) dialog = shown;
        }
        return dialog.has_value();
    }));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog->id, QStringLiteral("key"),
             QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), mine});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] { return storedText(*korvane_, "korvane.settings.saveDirectoryPath") == mine; }, 20000))
        << storedText(*korvane_, "korvane.settings.saveDirectoryPath").toStdString();

    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window->id});
    click(*window, field);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("mine_{w}x{h}")});
    ASSERT_TRUE(waitUntil([&] {
        return storedText(*korvane_, "korvane.settings.filenameTemplate") == u"mine_{w}x{h}";
    })) << storedText(*korvane_, "korvane.settings.filenameTemplate").toStdString();

    ASSERT_TRUE(pressUntil(QStringLiteral("ctrl+shift+3"), [&] { return !QDir(mine).isEmpty(); }));
    EXPECT_EQ(QDir(mine).entryList(QDir::Files), QStringList{QStringLiteral("mine_1600x1000.png")});
    EXPECT_EQ(storedSettings(*korvane_).value(QStringLiteral("org.example.someoneElse")).toObject(), foreign);

    // A template that climbs out of the folder still saves into it, under a name without a slash.
    const QString climbing = QStringLiteral("../../out_{w}/x");
    // A direct capture leaves Korvane's windows hidden.
    const std::optional<Window> again = openSettings();
    ASSERT_TRUE(again.has_value());
    click(*again, field);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), climbing});
    ASSERT_TRUE(waitUntil([&] { return storedText(*korvane_, "korvane.settings.filenameTemplate") == climbing; }));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    ASSERT_TRUE(waitUntil([&] { return QDir(mine).entryList(QDir::Files).size() == 2; }));
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("mine")});
    EXPECT_FALSE(QFileInfo::exists(QDir(mine).filePath(QStringLiteral("../../out_1600"))));
}
