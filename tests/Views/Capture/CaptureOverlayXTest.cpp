/*
 * Drives the capture overlay on a live X server with xdotool input and compares the result with
 * the pixels the server shows. A known pattern is painted on the root window once, so the colour
 * expected at a coordinate can be computed. Most tests call open(), which freezes the screen,
 * presents the overlay and returns after the windows are mapped and the keyboard is held. They
 * then send input, wait for the overlay's state or for a callback counted in Reports, and check
 * the outcome. TearDown() dismisses what is left and waits for the server to unmap it, so the next
 * test starts on a bare screen.
 */
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "Platform/Hotkeys/KeyCodeTable.h"
#include "Platform/X11/OwnWindowsHider.h"
#include "Platform/Desktop/SystemClipboard.h"
#include "Platform/X11/X11ScreenSource.h"
#include "Platform/X11/XcbConnection.h"
#include "State/Capture/CaptureOverlayController.h"
#include "State/Capture/CaptureOverlaySharedState.h"
#include "State/Capture/CaptureOverlayViewState.h"
#include "Views/Capture/CaptureFloatingToastController.h"
#include "Views/Capture/CaptureOverlayScreenHost.h"
#include "support/CaptureOverlayTrigger.h"
#include "Views/Capture/CaptureOverlayWindow.h"
#include "support/XTools.h"

#include <QApplication>
#include <QColorSpace>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

using XTools::run;
using XTools::waitUntil;

// For the pictures a person looks at, not for a result.
void pause(int milliseconds) {
    // The condition never holds, so the wait lasts its whole timeout.
    waitUntil([] { return false; }, milliseconds);
}

// Splits at every single space, so no argument may itself contain one. True needs both a zero exit
// code and XTools::inputHandled(), which is not asked when the command failed.
bool xdotool(const QString& arguments) {
    int exitCode = 0;
    XTools::xdotool(arguments.split(QLatin1Char(' ')), &exitCode);
    return exitCode == 0 && XTools::inputHandled();
}

// A root background where every pixel of the tested area differs from its neighbours.
void paintRootPattern() {
    QImage pattern(1600, 1000, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(pattern.scanLine(y));
        // Red follows x and green follows y, so a shift by one pixel in either direction changes
        // the colour. Pixel (100, 100) is (100, 100, 232), as 700 + 300 = 1000 and 1000 % 256 =
        // 232.
        for (int x = 0; x < pattern.width(); ++x) row[x] = qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256);
    }
    ASSERT_TRUE(XTools::setRootBackground(pattern));
}

// Whether the server shows none of `windows` any more.
bool noneViewable(const QList<WId>& windows) {
    // True for an empty list, so a test that never opened an overlay gets through TearDown() at
    // once.
    return std::none_of(windows.cbegin(), windows.cend(), [](WId id) { return XTools::viewable(id); });
}

// What the callbacks given by open() have recorded. Each open() starts it afresh, so the counts
// belong to the latest capture and not to the whole test.
struct Reports {
    int outcomes = 0;
    int cancels = 0;
    std::optional<CaptureOverlaySelectionOutcome> last;
};

// The members are built in the order they are declared: the host takes the clipboard and the
// controller takes the host. Destruction runs the other way, so the controller goes before the
// objects it was given. Keep that order when adding members.
class CaptureOverlayXTest : public ::testing::Test {
protected:
    // Runs once for all the tests here. A test that changes the root background must put the
    // pattern back, or later pixel checks compare with the wrong colours.
    static void SetUpTestSuite() { paintRootPattern(); }

    // Screenshots switches the language, so each test sets it again and does not depend on which
    // one ran before.
    void SetUp() override { L10n::setLanguage(InterfaceLanguage::english); }

    void TearDown() override {
        // Dismissing is not enough: a window the server still shows would be part of the next
        // test's frozen screen. The wait uses the window ids kept by open().
        controller.dismissAll();
        EXPECT_TRUE(waitUntil([&] { return noneViewable(shownOverlays); }));
    }

    void open(CaptureOverlayMode mode = CaptureOverlayMode::areaOrWindow) {
        reports = {};
        // Parks the pointer at a known place before the freeze, so that what the overlay draws
        // around it stays clear of the areas the tests read.
        ASSERT_TRUE(xdotool(QStringLiteral("mousemove 700 500")));
        const auto opened =
            CaptureOverlayTrigger::freezeAndPresent(controller, *source, ownWindows,
                                                    {.mode = mode,
                                                     .onOutcome =
                                                         [this](CaptureOverlaySelectionOutcome outcome) {
            ++reports.outcomes;
            // Moved into the fixture because tests look at the outcome after the callback has
            // returned, when the overlay is already closed.
            reports.last = std::move(outcome);
                                                     },
                                                     .onCancel = [this] { ++reports.cancels; }});
        ASSERT_TRUE(opened.has_value());
        // One visible window is needed for each of the controller's views. The check for an empty
        // list matters, as zero windows and zero views would also be equal.
        ASSERT_TRUE(waitUntil(
            [&] { return !overlayWindows().isEmpty() && overlayWindows().size() == controller.views().size(); }));
        ASSERT_TRUE(waitUntil([&] {
            const auto windows = overlayWindows();
            return std::all_of(windows.cbegin(), windows.cend(), [](QWidget* w) { return w->isVisible(); });
        }));
        // The ids are copied while the windows are up. Later checks ask the server about them, and
        // by then the widgets may be hidden or deleted.
        shownOverlays.clear();
        for (QWidget* window : overlayWindows()) shownOverlays.append(window->winId());
        // Mapped, and holding the keyboard: input goes to the overlay from now on.
        ASSERT_TRUE(waitUntil([&] {
            return std::all_of(shownOverlays.cbegin(), shownOverlays.cend(),
                               [](WId id) { return XTools::viewable(id); });
        }));
        // A mapped window does not have the keyboard yet. Keys sent before the grab would go to
        // another client and the test would wait for a reaction in vain.
        ASSERT_TRUE(waitUntil([] { return XTools::keyboardHeld(); }));
    }

    static QList<QWidget*> overlayWindows() {
        QList<QWidget*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Hidden overlay windows are left out, because a dismissed one is kept for a while and
            // would still be among the top-level widgets.
            if (qobject_cast<CaptureOverlayWindow*>(widget) && widget->isVisible()) windows.append(widget);
        }
        return windows;
    }

    // Reads the first view's state. The result is empty both when no overlay is open and when one
    // is open without a selection.
    std::optional<QRectF> selection() const {
        const auto views = controller.views();
        return views.isEmpty() ? std::nullopt : views.first()->sharedState().selectionRect;
    }

    std::unique_ptr<X11ScreenSource> source = X11ScreenSource::open();
    OwnWindowsHider ownWindows;
    SystemClipboard clipboard;
    CaptureOverlayScreenHost host{clipboard};
    CaptureOverlayController controller{host};
    Reports reports;
    QList<WId> shownOverlays;  // by the last open()
};

}  // namespace

TEST_F(CaptureOverlayXTest, DragAndCtrlCGiveTheRootPixelsThere) {
    open();
    ASSERT_EQ(overlayWindows().size(), 1);
    // From (100, 100) to (300, 250), which makes a selection of 200 by 150. The stop at (180, 160)
    // gives the drag a move on the way and must leave no trace in the result.
    ASSERT_TRUE(xdotool(QStringLiteral("mousemove 100 100 mousedown 1 mousemove 180 160 mousemove 300 250 mouseup 1")));
    // The shortcut has to act on a finished selection, so the test waits for the lock before it
    // sends the key.
    ASSERT_TRUE(waitUntil([&] { return controller.views().first()->sharedState().isSelectionLocked; }));
    ASSERT_TRUE(xdotool(QStringLiteral("key ctrl+c")));
    ASSERT_TRUE(waitUntil([&] { return reports.outcomes == 1; }));
    EXPECT_EQ(reports.cancels, 0);
    EXPECT_TRUE(overlayWindows().isEmpty());
    // Throws if the outcome is of another kind, which fails the test. The reference points into
    // reports.last, so it holds until the next outcome or open().
    const auto& cropped = std::get<CaptureOverlayCroppedOutcome>(*reports.last);
    EXPECT_EQ(cropped.action, CaptureOverlayAction::copy);
    EXPECT_EQ(cropped.screenRect, QRectF(100, 100, 200, 150));
    ASSERT_TRUE(waitUntil([&] { return noneViewable(shownOverlays); }));  // the unmapping has reached the server
    const auto source = X11ScreenSource::open();
    ASSERT_TRUE(source);
    const auto root = source->grab(QRect(100, 100, 200, 150), false);
    ASSERT_TRUE(root);
    ASSERT_EQ(cropped.image.size(), QSize(200, 150));
    // Both images go to the same format first, so the comparison is about colour and not about how
    // each source stores its pixels.
    const QImage expected = root->convertToFormat(QImage::Format_RGB32);
    const QImage actual = cropped.image.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) differing += actual.pixel(x, y) != expected.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
    // Ties the result to the painted pattern: (100, 100, 232). Without it, a crop and a grab that
    // were wrong in the same way would still agree.
    EXPECT_EQ(QColor(actual.pixel(0, 0)), QColor(100, 100, (100 * 7 + 100 * 3) % 256));
}

// The dimmed screen below the overlay is the server's to draw, on the first map and on every later
// exposure, with the same pixels Qt would paint.
TEST_F(CaptureOverlayXTest, TheDimmedScreenIsDrawnOnEveryExposure) {
    const QRect area(100, 800, 300, 150);  // clear of the hint, the crosshair and the loupe
    QImage expected(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const int rootX = area.x() + x;
            const int rootY = area.y() + y;
            expected.setPixel(x, y, qRgb(rootX % 256, rootY % 256, (rootX * 7 + rootY * 3) % 256));
        }
    }
    {
        QPainter painter(&expected);
        // Black at 8% takes each channel down to about 92%, so 200 becomes about 184. Painting it
        // with Qt gives the expected image Qt's own rounding, which the exact comparison needs.
        painter.fillRect(expected.rect(), QColor::fromRgbF(0, 0, 0, 0.08f));
    }
    const auto shown = [&] {
        const auto screen = source->grab(area, false);
        // A failed grab gives a null image, which differs from the expected one, so the waits
        // below go on polling.
        QImage pixels = screen ? screen->convertToFormat(QImage::Format_RGB32) : QImage();
        // The grab takes over the expected image's colour space, so that the comparison is left to
        // the pixels.
        pixels.setColorSpace(expected.colorSpace());
        return pixels;
    };
    open();
    // Drawn by the server at the map, or by Korvane's own painting where the server cannot.
    waitUntil([&] { return shown() == expected; });
    const QImage mapped = shown();
    EXPECT_TRUE(mapped == expected) << XTools::pixelDifference(mapped, expected);

    // A window above the overlay, gone again: what it covered is exposed.
    QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    // The cover is 200 by 90 at (150, 830), inside the tested area with a margin of 50 at the
    // sides and 30 above and below. The grab therefore holds both exposed pixels and pixels that
    // were never covered.
    cover.setGeometry(area.adjusted(50, 30, -50, -30));
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(Qt::red));
    cover.show();
    // The middle of the area, which the cover hides. Its red must have reached the screen first,
    // or hiding it would expose nothing and the check below would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return shown().pixelColor(150, 75) == QColor(Qt::red); }));
    cover.hide();
    waitUntil([&] { return shown() == expected; });
    const QImage exposed = shown();
    EXPECT_TRUE(exposed == expected) << XTools::pixelDifference(exposed, expected);
}

// Three captures in a row. Each open() clears the counts, which is why the second one again waits
// for exactly one cancel.
TEST_F(CaptureOverlayXTest, EscapeRightClickAndTooSmallDrags) {
    open();
    ASSERT_TRUE(xdotool(QStringLiteral("key Escape")));
    ASSERT_TRUE(waitUntil([&] { return reports.cancels == 1; }));
    EXPECT_TRUE(overlayWindows().isEmpty());

    open();
    ASSERT_TRUE(xdotool(QStringLiteral("mousemove 100 100 mousedown 1 mousemove 300 250 mouseup 1")));
    // The selection from the drag is still there, yet a right click ends the whole capture and
    // reports no outcome.
    ASSERT_TRUE(xdotool(QStringLiteral("click 3")));
    ASSERT_TRUE(waitUntil([&] { return reports.cancels == 1; }));
    EXPECT_EQ(reports.outcomes, 0);

    open();
    // 4 wide and 40 high: one short side is enough for the drag to leave no selection.
    ASSERT_TRUE(xdotool(QStringLiteral("mousemove 100 100 mousedown 1 mousemove 104 140 mouseup 1")));
    // With nothing selected the copy shortcut neither reports an outcome nor cancels, and the
    // overlay stays open for another try.
    ASSERT_TRUE(xdotool(QStringLiteral("key ctrl+c")));
    EXPECT_FALSE(selection());
    EXPECT_EQ(reports.outcomes + reports.cancels, 0);
    EXPECT_FALSE(overlayWindows().isEmpty());
}

// The window is kept between captures: the next one must show its own frozen screen, never the last
// one's, and an idle second hands the window (and its screen-sized buffer) back.
TEST_F(CaptureOverlayXTest, AKeptWindowShowsTheNextScreenAndIsFreedWhenIdle) {
    // Runs however the test ends, a failed assertion included, since the other tests compute their
    // colours from the pattern.
    const auto restore = qScopeGuard([] { paintRootPattern(); });
    const auto solid = [](QColor color) {
        QImage image(1600, 1000, QImage::Format_RGB32);
        image.fill(color);
        return image;
    };
    // Reads the root window through a separate program, so the answer is what the server shows and
    // not what the overlay believes it painted. The point (100, 900) is far from the parked
    // pointer.
    const auto screenPixel = [] {
        QImage screen;
        screen.loadFromData(XTools::output(
            QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}));
        return screen.pixelColor(100, 900);
    };
    ASSERT_TRUE(XTools::setRootBackground(solid(QColor(200, 40, 40))));
    open();
    // Becomes null when the widget is deleted, which lets the test tell a kept window from a freed
    // one without touching a dead object.
    const QPointer<QWidget> first = overlayWindows().value(0);
    ASSERT_TRUE(first);
    // Red 200 under the 8% dimming is about 184, so 150 leaves room for rounding.
    EXPECT_GT(screenPixel().red(), 150);
    controller.dismissAll();
    ASSERT_TRUE(waitUntil([&] { return overlayWindows().isEmpty(); }));

    ASSERT_TRUE(XTools::setRootBackground(solid(QColor(40, 200, 40))));
    open();
    // The same widget serves the second capture, which is what makes a stale picture possible at
    // all.
    EXPECT_EQ(overlayWindows().value(0), first.data());
    const QColor shown = screenPixel();
    // The new screen gives green of about 184 and red of about 37. The first screen left in the
    // window would show red near 184 and fail both checks.
    EXPECT_GT(shown.green(), 150);
    EXPECT_LT(shown.red(), 60);
    controller.dismissAll();
    QApplication::processEvents();
    EXPECT_TRUE(first);  // not at once
    // The minute is an upper limit for a slow machine; the wait ends as soon as the window is
    // deleted.
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }, 60000));
}

TEST_F(CaptureOverlayXTest, PrecisionKeysMoveAndResizeByTheirSteps) {
    open();
    ASSERT_TRUE(xdotool(QStringLiteral("mousemove 100 100 mousedown 1 mousemove 300 250 mouseup 1")));
    ASSERT_TRUE(waitUntil([&] { return controller.views().first()->sharedState().isSelectionLocked; }));
    // The steps build on one another: each expected rectangle is the one before it with a single
    // key applied, so the order of the table matters.
    struct Step {
        const char* keys;
        QRectF expected;
    } const steps[] = {
        {"key Right", QRectF(101, 100, 200, 150)},    {"key shift+Down", QRectF(101, 110, 200, 150)},
        {"key l", QRectF(102, 110, 200, 150)},        {"key d", QRectF(102, 110, 201, 150)},
        {"key shift+s", QRectF(102, 110, 201, 160)},  {"key super+a", QRectF(101, 110, 202, 160)},
        {"key alt+Left", QRectF(100, 110, 202, 160)},  // one device pixel at scale 1
    };
    for (const Step& step : steps) {
        // Each key waits for its own result, so a failure names the step that went wrong and not a
        // later one.
        ASSERT_TRUE(xdotool(QString::fromLatin1(step.keys)));
        ASSERT_TRUE(waitUntil([&] { return selection() == step.expected; }, 2000))
            << step.keys << ": " << selection()->x() << "," << selection()->y() << " " << selection()->width() << "×"
            << selection()->height();
    }
}

TEST_F(CaptureOverlayXTest, WindowIsPickedByHoverAndClick) {
    QProcess other;
    other.start(QStringLiteral("xmessage"),
                {QStringLiteral("-geometry"), QStringLiteral("300x200+400+300"), QStringLiteral("-title"),
                 QStringLiteral("Pick me"), QStringLiteral("hello")});
    ASSERT_TRUE(other.waitForStarted());
    // Listed, and placed where it was asked to be.
    ASSERT_TRUE(waitUntil([&] {
        const auto source = X11ScreenSource::open();
        const auto windows = source ? source->windows() : QList<ScreenSource::Window>();
        return std::any_of(windows.cbegin(), windows.cend(), [](const ScreenSource::Window& w) {
            // The frame only has to contain the requested rectangle, because a window manager may
            // add a border and a title bar around it.
            return w.title == QStringLiteral("Pick me") && w.pixelFrame.contains(QRect(400, 300, 300, 200));
        });
    }));
    // Opened after the other window is listed, since the overlay works on the screen as it was
    // frozen.
    open();
    ASSERT_TRUE(xdotool(QStringLiteral("key space")));
    ASSERT_TRUE(waitUntil([&] { return controller.views().first()->sharedState().isWindowMode; }));
    // Inside the window, which spans x 400 to 699 and y 300 to 499. The pointer moves after the
    // mode has changed, and the click waits until the hover has found the window.
    ASSERT_TRUE(xdotool(QStringLiteral("mousemove 500 380")));
    ASSERT_TRUE(waitUntil([&] {
        const auto hovered = controller.views().first()->hoveredWindow();
        return hovered && hovered->title == QStringLiteral("Pick me");
    }));
    ASSERT_TRUE(xdotool(QStringLiteral("click 1")));
    ASSERT_TRUE(waitUntil([&] { return reports.outcomes == 1; }));
    const auto& window = std::get<CaptureOverlayWindowOutcome>(*reports.last);
    EXPECT_EQ(window.info.title, QStringLiteral("Pick me"));
    // A plain click picks the window without choosing what to do with it, so the action stays
    // empty.
    EXPECT_EQ(window.action, std::nullopt);
    other.kill();
    other.waitForFinished();
}

TEST_F(CaptureOverlayXTest, CountdownCountsDownAndEscapeIsNotTakenFromOthers) {
    int completed = 0;
    int cancelled = 0;
    controller.runCountdown(
        2, [&] { ++completed; }, [&] { ++cancelled; });
    ASSERT_TRUE(waitUntil([&] { return completed == 1; }, 4000));
    EXPECT_EQ(cancelled, 0);

    // The counters are not cleared: completed is already 1 from the first countdown and must still
    // be 1 at the end.
    controller.runCountdown(
        5, [&] { ++completed; }, [&] { ++cancelled; });
    // The countdown is up on the screen.
    ASSERT_TRUE(waitUntil([] {
        const QWidgetList shown = QApplication::topLevelWidgets();
        return std::any_of(shown.cbegin(), shown.cend(),
                           [](QWidget* w) { return w->isVisible() && XTools::viewable(w->winId()); });
    }));
    // Another client can still grab Escape and the whole keyboard: we hold no grab of either.
    const auto other = XcbConnection::open();
    ASSERT_TRUE(other);
    const auto escape = KeyCodeTable::xKeycode(53);
    ASSERT_TRUE(escape);
    // The checked request waits for the server's answer. No error means the grab was granted; a
    // grab of this key held by another client would give an access error.
    xcb_generic_error_t* error =
        xcb_request_check(other->raw(), xcb_grab_key_checked(other->raw(), 1, other->root(), 0, xcb_keycode_t(*escape),
                                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    EXPECT_EQ(error, nullptr);
    std::free(error);
    xcb_ungrab_key(other->raw(), xcb_keycode_t(*escape), other->root(), 0);
    xcb_grab_keyboard_reply_t* keyboard = xcb_grab_keyboard_reply(
        other->raw(),
        xcb_grab_keyboard(other->raw(), 1, other->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    ASSERT_NE(keyboard, nullptr);
    // Had another client held the keyboard, the reply would still come, but with a status saying
    // it is already grabbed.
    EXPECT_EQ(keyboard->status, XCB_GRAB_STATUS_SUCCESS);
    std::free(keyboard);
    // Both grabs must be gone before Escape is sent, or the key would go to this connection and
    // not cancel the countdown. The flush is needed because xcb buffers requests.
    xcb_ungrab_keyboard(other->raw(), XCB_CURRENT_TIME);
    other->flush();

    ASSERT_TRUE(xdotool(QStringLiteral("key Escape")));
    ASSERT_TRUE(waitUntil([&] { return cancelled == 1; }, 60000));
    // Never completed after that: CaptureOverlayControllerTest follows its timer on a fake clock.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(CaptureOverlayXTest, TwoMonitorsGetOneOverlayEach) {
    // Pixels and millimetres for each direction, then the offset. With offsets 0 and 800 the two
    // monitors split the 1600 by 1000 screen into equal halves.
    const QString geometry = QStringLiteral("800/211x1000/264+%1+0");
    run(QStringLiteral("xrandr"),
        {QStringLiteral("--setmonitor"), QStringLiteral("KV-LEFT"), geometry.arg(0), QStringLiteral("screen")});
    run(QStringLiteral("xrandr"),
        {QStringLiteral("--setmonitor"), QStringLiteral("KV-RIGHT"), geometry.arg(800), QStringLiteral("none")});
    // The monitors belong to the server and outlive the test. Left in place, they would give the
    // later tests two overlays.
    const auto cleanUp = qScopeGuard([] {
        run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("KV-LEFT")});
        run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("KV-RIGHT")});
    });
    open();
    QList<QRect> frames;
    for (QWidget* window : overlayWindows()) frames.append(window->geometry());
    ASSERT_EQ(frames.size(), 2);
    EXPECT_TRUE(frames.contains(QRect(0, 0, 800, 1000)));
    EXPECT_TRUE(frames.contains(QRect(800, 0, 800, 1000)));
    // A selection drawn on the right display is cut from that display's image.
    ASSERT_TRUE(xdotool(QStringLiteral("mousemove 900 100 mousedown 1 mousemove 1100 250 mouseup 1")));
    ASSERT_TRUE(xdotool(QStringLiteral("key Return")));
    ASSERT_TRUE(waitUntil([&] { return reports.outcomes == 1; }));
    const auto& cropped = std::get<CaptureOverlayCroppedOutcome>(*reports.last);
    EXPECT_EQ(cropped.action, CaptureOverlayAction::edit);
    EXPECT_EQ(cropped.screenRect, QRectF(900, 100, 200, 150));
    EXPECT_EQ(cropped.image.size(), QSize(200, 150));
    // The expected colour is (132, 100, 200): 900 % 256 = 132 and (6300 + 300) % 256 = 200. A crop
    // at the same offset on the left display would start at x 100 and give (100, 100, 232).
    EXPECT_EQ(QColor(cropped.image.pixel(0, 0)), QColor(900 % 256, 100, (900 * 7 + 300) % 256));
}

// Pictures of the overlay for a person to look at, in both languages; only with
// KORVANE_SCREENSHOT_DIR set.
TEST_F(CaptureOverlayXTest, Screenshots) {
    const QString directory = qEnvironmentVariable("KORVANE_SCREENSHOT_DIR");
    if (directory.isEmpty()) GTEST_SKIP() << "KORVANE_SCREENSHOT_DIR not set";
    const auto shoot = [&](const QString& name) {
        // Gives the overlay time to finish its drawing and animations before the screen is
        // grabbed.
        pause(300);
        const auto source = X11ScreenSource::open();
        ASSERT_TRUE(source);
        const auto screen = source->grab(QRect(0, 0, 1600, 1000), false);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(screen->save(QDir(directory).filePath(name + QStringLiteral(".png"))));
    };
    QProcess other;
    other.start(QStringLiteral("xmessage"),
                {QStringLiteral("-geometry"), QStringLiteral("360x160+1100+600"), QStringLiteral("-title"),
                 QStringLiteral("Notes"), QStringLiteral("hello")});
    ASSERT_TRUE(other.waitForStarted());
    pause(500);
    for (const auto& [language, suffix] :
         {std::pair{InterfaceLanguage::simplifiedChinese, "zh"}, std::pair{InterfaceLanguage::english, "en"}}) {
        L10n::setLanguage(language);
        const QString tag = QString::fromLatin1(suffix);
        open();
        ASSERT_TRUE(xdotool(QStringLiteral("mousemove 520 380")));
        shoot(QStringLiteral("overlay-idle-") + tag);
        // The button stays down, so the picture shows the selection while it is being drawn. The
        // release comes with the next command.
        ASSERT_TRUE(xdotool(QStringLiteral("mousemove 300 200 mousedown 1 mousemove 500 330 mousemove 760 520")));
        shoot(QStringLiteral("overlay-drawing-") + tag);
        ASSERT_TRUE(xdotool(QStringLiteral("mouseup 1 mousemove 1000 300")));
        shoot(QStringLiteral("overlay-locked-") + tag);
        ASSERT_TRUE(xdotool(QStringLiteral("mousemove 380 552")));  // over the edit pill
        shoot(QStringLiteral("overlay-pill-") + tag);
        // The pointer goes over the Notes window, which starts at (1100, 600), so that window mode
        // has something to highlight.
        ASSERT_TRUE(xdotool(QStringLiteral("key space mousemove 1200 650")));
        shoot(QStringLiteral("overlay-window-mode-") + tag);
        // The overlay has to go first, so that the toast and the countdown are pictured on the
        // plain screen.
        ASSERT_TRUE(xdotool(QStringLiteral("key Escape")));
        // The numbers are the size of the selection drawn above: 760 - 300 = 460 and 520 - 200 =
        // 320.
        CaptureFloatingToastController::shared().show(
            L10n::text(QStringLiteral("已复制到剪贴板 (%1$@ × %2$@)"), QStringLiteral("460"), QStringLiteral("320")),
            QStringLiteral("doc.on.doc.fill"));
        controller.runCountdown(
            3, [] {}, [] {});
        shoot(QStringLiteral("toast-countdown-") + tag);
        controller.dismissAll();
    }
    other.kill();
    other.waitForFinished();
}
