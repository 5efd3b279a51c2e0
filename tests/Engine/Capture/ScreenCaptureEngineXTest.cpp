/*
 * Checks the capture engine against a live X server by putting known colours, windows, monitors or
 * a pointer on it and comparing the captures with them. Most expectations are counts of pixels
 * with one exact colour. Windows go through three steps before their pixels are counted: shown,
 * found in the engine's window list, then painted, because the window manager and the server act
 * after the calls here return. The root colour, cursor and monitors live in the server and outlast
 * a test, so later tests start from what earlier ones leave. Sizes assume one 1600 by 1000 screen.
 */
#include "Engine/Capture/ScreenCaptureEngine.h"
#include "Platform/X11/X11ScreenSource.h"
#include "Platform/X11/XcbConnection.h"
#include "support/RealCaptureSystem.h"
#include "support/XTools.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QSet>

#include <gtest/gtest.h>

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// xsetroot returns once the server has carried out its requests: the root needs no wait after it.
using XTools::run;
using XTools::sharedSegments;
using XTools::waitUntil;

// One flat colour makes the expected count simple: a 400 by 300 window must show 120000 pixels of
// it at scale 1.
class SolidWindow : public QRasterWindow {
public:
    SolidWindow(QColor colour, const QString& title, QRect geometry) : colour_(colour) {
        setTitle(title);
        setGeometry(geometry);
    }

protected:
    // The painter is a temporary, so painting ends with the statement, before Qt flushes the
    // window. The rectangle starts at the window's own origin, wherever the window stands on the
    // screen.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), colour_); }

private:
    QColor colour_;
};

// Returns before the window is managed or painted, so callers wait with listed() and, when they
// count pixels, with painted(). The caller owns the window, and it leaves the screen when the
// pointer is dropped.
std::unique_ptr<SolidWindow> showWindow(QColor colour, const QString& title, QRect geometry) {
    auto window = std::make_unique<SolidWindow>(colour, title, geometry);
    window->show();
    window->raise();
    window->requestActivate();
    return window;
}

// The window appears in the list (the window manager has managed it) and is painted. A window mapped
// while openbox was still starting up is never managed: it is mapped once more then.
bool listed(QWindow& window) {
    // Each try takes a fresh capture, and a failed one just counts as not yet. The last argument
    // stays false: with true the engine leaves out this program's own windows, and the wait could
    // not succeed.
    const auto inList = [&] {
        const auto capture = ScreenCaptureEngine::captureAllDisplaysFrozen(RealCaptureSystem().system, false, false);
        if (!capture) return false;
        return std::any_of(capture->windows.cbegin(), capture->windows.cend(),
                           [&](const CapturableWindowInfo& w) { return w.windowID == window.winId(); });
    };
    if (waitUntil(inList, 3000)) return true;
    window.hide();
    window.show();
    return waitUntil(inList);
}

// Counts exact matches, alpha included, so blended or translucent pixels do not count. A null
// image has no rows and gives 0.
int pixelsOf(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour;
    }
    return count;
}

// The window has painted itself: its capture holds at least `pixels` of its colour.
bool painted(std::uint32_t id, QColor colour, int pixels) {
    // A failed capture is tried again. The comparison is a minimum since the capture may also hold
    // decorations around the client area; passing the full client size, such as 360 * 240 = 86400,
    // asks for the whole window to be painted.
    return waitUntil([&] {
        const auto capture = ScreenCaptureEngine::captureWindow(RealCaptureSystem().system, id,
                                                                WindowCaptureShadowStyle::tightNoShadow, false);
        return capture && pixelsOf(capture->image, colour) >= pixels;
    });
}

}  // namespace

TEST(ScreenCaptureEngineXTest, RootOfOneColourCapturesToThatColour) {
    ASSERT_TRUE(run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#3366cc")}));
    const auto capture = ScreenCaptureEngine::captureAllDisplaysFrozen(RealCaptureSystem().system, false, false);
    ASSERT_TRUE(capture.has_value()) << capture.error().localizedDescription().toStdString();
    ASSERT_FALSE(capture->displays.isEmpty());
    // Starts null, and uniting with a null rectangle gives the other one. The union is a bounding
    // rectangle, so it shows the extent of the displays and not that there are no gaps between
    // them.
    QRect covered;
    for (const CapturedDisplaySnapshot& display : capture->displays) {
        const QImage& image = display.image;
        // Frozen for an overlay: the screen's own layout, opaque.
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(pixelsOf(image, QColor(0x33, 0x66, 0xcc)), image.width() * image.height());
        covered |= display.displayBounds.toRect();
    }
    EXPECT_EQ(covered, QRect(0, 0, 1600, 1000));
    EXPECT_TRUE(ScreenCaptureEngine::hasScreenCapturePermission(RealCaptureSystem().system.source));
    // Xvfb runs on this machine: grabs go through shared memory, kept until given back.
    const auto source = X11ScreenSource::open();
    ASSERT_TRUE(source);
    // Other programs may hold segments too, so the checks below count only those that appeared
    // after this point.
    const QSet<QByteArray> before = sharedSegments();
    ASSERT_TRUE(source->grab(QRect(0, 0, 64, 64), false).has_value());
    EXPECT_TRUE(source->usesSharedMemory());
    EXPECT_EQ((sharedSegments() - before).size(), 1);
    source->releaseMemory();
    EXPECT_TRUE((sharedSegments() - before).isEmpty());
    // Releasing the memory does not close the source: the next grab sets up what it needs again.
    const auto again = source->grab(QRect(0, 0, 64, 64), false);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(pixelsOf(*again, QColor(0x33, 0x66, 0xcc)), 64 * 64);

    // A grab in the screen's layout is the segment itself, lent to the picture: a grab meanwhile
    // takes another; the picture's comes back when it goes, the smaller of the two is freed.
    source->releaseMemory();
    auto lent = source->grabNative(QRect(0, 0, 64, 64), false);
    ASSERT_TRUE(lent.has_value());
    EXPECT_EQ(lent->format(), QImage::Format_RGB32);
    EXPECT_EQ(pixelsOf(*lent, QColor(0x33, 0x66, 0xcc)), 64 * 64);
    // RGB32 pixels read as opaque whatever their top byte holds.
    EXPECT_EQ(qAlpha(lent->pixel(63, 63)), 255);
    EXPECT_EQ((sharedSegments() - before).size(), 1);
    // At four bytes a pixel this grab needs 4096 bytes and the lent picture 16384. Both segments
    // exist until the picture goes, then the larger one stays.
    ASSERT_TRUE(source->grab(QRect(0, 0, 32, 32), false).has_value());
    EXPECT_EQ((sharedSegments() - before).size(), 2);
    lent.reset();
    EXPECT_EQ((sharedSegments() - before).size(), 1);
    // Needs the full 64 by 64 again, so the count stays at one only if the larger segment was the
    // one kept.
    ASSERT_TRUE(source->grab(QRect(0, 0, 64, 64), false).has_value());
    EXPECT_EQ((sharedSegments() - before).size(), 1) << "the picture's segment serves the next grab";
    // Given back after the memory was released: freed, not kept.
    lent = source->grabNative(QRect(0, 0, 64, 64), false);
    source->releaseMemory();
    lent.reset();
    EXPECT_TRUE((sharedSegments() - before).isEmpty());
}

TEST(ScreenCaptureEngineXTest, TwoMonitorsGiveTwoSnapshots) {
    // The form is width in pixels/millimetres, x, height in pixels/millimetres, then the offset.
    // Offsets 0 and 800 put two halves of 800 side by side across the 1600 wide screen.
    const QString geometry = QStringLiteral("800/211x1000/264+%1+0");
    // The left monitor takes Xvfb's one output, so the output's own monitor goes away.
    run(QStringLiteral("xrandr"),
        {QStringLiteral("--setmonitor"), QStringLiteral("KV-LEFT"), geometry.arg(0), QStringLiteral("screen")});
    run(QStringLiteral("xrandr"),
        {QStringLiteral("--setmonitor"), QStringLiteral("KV-RIGHT"), geometry.arg(800), QStringLiteral("none")});
    const auto source = X11ScreenSource::open();
    ASSERT_TRUE(source);
    const auto monitors = source->monitors();
    // The server's monitor list decides, not the exit state of xrandr.
    const bool madeTwo = std::any_of(monitors.cbegin(), monitors.cend(), [](const ScreenSource::Monitor& m) {
        return m.name == QStringLiteral("KV-RIGHT");
    });
    if (!madeTwo) GTEST_SKIP() << "this X server ignores xrandr --setmonitor";
    const auto capture = ScreenCaptureEngine::captureAllDisplaysFrozen(RealCaptureSystem().system, false, false);
    ASSERT_TRUE(capture.has_value());
    // Frames are gathered first and looked up by value, so the order of the displays does not
    // matter.
    QList<QRectF> frames;
    for (const auto& display : capture->displays) frames.append(display.displayBounds);
    EXPECT_EQ(capture->displays.size(), 2);
    EXPECT_TRUE(frames.contains(QRectF(0, 0, 800, 1000)));
    EXPECT_TRUE(frames.contains(QRectF(800, 0, 800, 1000)));
    for (const auto& display : capture->displays) EXPECT_EQ(display.image.size(), QSize(800, 1000));
    // The monitors belong to the server, not to this process. Left in place they would split the
    // screen for later tests, which expect 1600 by 1000 for the display under the pointer.
    run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("KV-LEFT")});
    run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("KV-RIGHT")});
}

TEST(ScreenCaptureEngineXTest, PointerIsDrawnOnlyWhenAsked) {
    // The root gets both a flat grey and a named cursor, so that over bare root any pixel that is
    // not grey comes from the pointer.
    ASSERT_TRUE(run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#808080"),
                                                 QStringLiteral("-cursor_name"), QStringLiteral("left_ptr")}));
    // Without --sync: it never returns when the pointer already stands there; the wait below covers it.
    ASSERT_TRUE(
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")}));
    // The crop starts 10 pixels left of and above the pointer at 400,300. The arrow extends down
    // and to the right from its tip, so it has 30 pixels of room there.
    const auto area = [](bool includeCursor) {
        const auto capture =
            ScreenCaptureEngine::captureAllDisplaysFrozen(RealCaptureSystem().system, includeCursor, false);
        return capture ? capture->displays.first().image.copy(390, 290, 40, 40) : QImage();
    };
    // The server may show the moved pointer a moment after xdotool returns.
    EXPECT_TRUE(waitUntil([&] { return pixelsOf(area(true), QColor(0x80, 0x80, 0x80)) < 40 * 40 - 20; }));
    // Taken once the pointer is known to show in the same place, so a fully grey crop means that
    // it was left out and not merely late.
    EXPECT_EQ(pixelsOf(area(false), QColor(0x80, 0x80, 0x80)), 40 * 40);
}

TEST(ScreenCaptureEngineXTest, WindowsAreListedFrontToBackWithTheirTitles) {
    // The back window must be listed before the front one is shown, which settles their stacking.
    // They overlap in the 200 by 200 pixels from 300,200.
    auto back = showWindow(Qt::red, QStringLiteral("Back window"), QRect(100, 100, 400, 300));
    ASSERT_TRUE(listed(*back));
    auto front = showWindow(Qt::green, QStringLiteral("前面的窗口"), QRect(300, 200, 400, 300));
    ASSERT_TRUE(listed(*front));
    ASSERT_TRUE(painted(front->winId(), Qt::green, 400 * 300));

    const auto capture = ScreenCaptureEngine::captureAllDisplaysFrozen(RealCaptureSystem().system, false, false);
    ASSERT_TRUE(capture.has_value());
    QStringList titles;
    for (const CapturableWindowInfo& w : capture->windows) titles.append(w.title);
    const auto frontIndex = titles.indexOf(QStringLiteral("前面的窗口"));
    const auto backIndex = titles.indexOf(QStringLiteral("Back window"));
    ASSERT_GE(frontIndex, 0) << titles.join(u',').toStdString();
    ASSERT_GE(backIndex, 0);
    // A lower index is nearer the front.
    EXPECT_LT(frontIndex, backIndex);
    const CapturableWindowInfo& info = capture->windows[frontIndex];
    EXPECT_EQ(info.windowID, front->winId());
    EXPECT_FALSE(info.appName.isEmpty());
    // The frame holds the client area plus the decorations.
    const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    // The frame is compared in Qt's logical units, while the width check below turns it into
    // device pixels first. It is a minimum because decorations can only add to the 400.
    EXPECT_TRUE(info.frame.contains(QRectF(front->geometry().topLeft() * 1.0, front->size() * 1.0)));
    EXPECT_GE(info.frame.width() * scale, 400);

    // Our own windows are left out of the list and of the pixels when asked.
    const auto withoutOwn = ScreenCaptureEngine::captureAllDisplaysFrozen(RealCaptureSystem().system, false, true);
    ASSERT_TRUE(withoutOwn.has_value());
    for (const CapturableWindowInfo& w : withoutOwn->windows) EXPECT_NE(w.windowID, front->winId());
    // The crop is the front window's client area of 120000 pixels. None may be green here, while
    // the earlier capture, which kept our windows, must have more than 100000 in the same place.
    EXPECT_EQ(pixelsOf(withoutOwn->displays.first().image.copy(300, 200, 400, 300), Qt::green), 0);
    EXPECT_GT(pixelsOf(capture->displays.first().image.copy(300, 200, 400, 300), Qt::green), 100000);
    EXPECT_TRUE(waitUntil([&] { return front->isVisible(); })) << "shown again after the grab";
}

TEST(ScreenCaptureEngineXTest, WindowCaptureHasTheWindowsPixels) {
    auto window = showWindow(QColor(200, 40, 160), QStringLiteral("Capture me"), QRect(200, 150, 360, 240));
    ASSERT_TRUE(listed(*window));
    ASSERT_TRUE(painted(window->winId(), QColor(200, 40, 160), 360 * 240));
    const auto capture = ScreenCaptureEngine::captureWindow(RealCaptureSystem().system, window->winId(),
                                                            WindowCaptureShadowStyle::tightNoShadow, false);
    ASSERT_TRUE(capture.has_value()) << capture.error().localizedDescription().toStdString();
    const QImage& image = capture->image;
    EXPECT_GE(image.width(), 360);
    EXPECT_GE(image.height(), 240);
    // Every one of the 86400 client pixels must be there; decorations may add others around them.
    EXPECT_GE(pixelsOf(image, QColor(200, 40, 160)), 360 * 240);
    ASSERT_TRUE(capture->appName.has_value());

    const auto shadowed = ScreenCaptureEngine::captureWindow(RealCaptureSystem().system, window->winId(),
                                                             WindowCaptureShadowStyle::withTransparentShadow, false);
    ASSERT_TRUE(shadowed.has_value());
    // The shadow style adds 56 pixels to the width and to the height around the same picture. The
    // corner lies in that margin and must be fully transparent.
    EXPECT_EQ(shadowed->image.size(), image.size() + QSize(56, 56));
    EXPECT_EQ(qAlpha(shadowed->image.pixel(0, 0)), 0);

    // An id that matches no window must give this particular error and not an empty picture.
    EXPECT_EQ(ScreenCaptureEngine::captureWindow(RealCaptureSystem().system, 0x7ffffff,
                                                 WindowCaptureShadowStyle::tightNoShadow, false)
                  .error(),
              ScreenCaptureError::windowNotFound());
}

// The pointer may stand anywhere: with a single monitor the answer is the whole screen. Only the
// size is checked, not the colour.
TEST(ScreenCaptureEngineXTest, DisplayUnderThePointer) {
    ASSERT_TRUE(run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#102030")}));
    const auto image = ScreenCaptureEngine::captureDisplayUnderCursor(RealCaptureSystem().system, false);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(1600, 1000));
}

TEST(ScreenCaptureEngineXTest, WindowCaptureTakesCompositedPixelsWhenACompositorRuns) {
    // Play compositor: own the compositing-manager selection and keep every top-level window off
    // screen. The screen then no longer shows the window; only its own pixmap does.
    const auto compositor = XcbConnection::open();
    ASSERT_TRUE(compositor);
    xcb_connection_t* c = compositor->raw();
    const xcb_window_t owner = xcb_generate_id(c);
    // A selection needs a window as its owner. This one is never mapped; an input-only window must
    // have border width 0 and depth 0, and XCB_COPY_FROM_PARENT is 0.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, compositor->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // The S0 at the end stands for screen number 0.
    xcb_set_selection_owner(c, owner, compositor->atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    // Composite wants the version agreed before its other requests. The reply is allocated by xcb
    // and is ours to free.
    free(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
    // Only one client may redirect manually, so a real compositor already running gives an error
    // here. Waiting for the check also ensures that the server has handled the selection request
    // sent before it on this connection.
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_composite_redirect_subwindows_checked(c, compositor->root(), XCB_COMPOSITE_REDIRECT_MANUAL));
    ASSERT_EQ(error, nullptr);

    // With a black root, the window's colour cannot come from the background.
    ASSERT_TRUE(run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#000000")}));
    auto window = showWindow(QColor(20, 180, 220), QStringLiteral("Composited"), QRect(250, 250, 300, 200));
    ASSERT_TRUE(listed(*window));
    ASSERT_TRUE(painted(window->winId(), QColor(20, 180, 220), 300 * 200));
    const auto capture = ScreenCaptureEngine::captureWindow(RealCaptureSystem().system, window->winId(),
                                                            WindowCaptureShadowStyle::tightNoShadow, false);
    ASSERT_TRUE(capture.has_value());
    EXPECT_GE(pixelsOf(capture->image, QColor(20, 180, 220)), 300 * 200);
    // Reads the screen where the window stands: the same colour that the window capture just found
    // must be absent here.
    const auto screen = ScreenCaptureEngine::captureAllDisplaysFrozen(RealCaptureSystem().system, false, false);
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(pixelsOf(screen->displays.first().image.copy(250, 250, 300, 200), QColor(20, 180, 220)), 0)
        << "a manual compositor keeps windows off the screen";
    window.reset();
}
