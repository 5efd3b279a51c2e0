/*
 * Runs the capture functions against a fake screen source, a fake window hider and a hand-made
 * display layout, so that no real screen is needed. A harness bundles the three into a
 * CaptureSystem; a test adjusts the fakes, calls a capture and then reads both the result and what
 * the fakes recorded. The source works in pixels and the layout in points, and much of what is
 * checked is the conversion between them. Failures come back as ScreenCaptureError values inside
 * the result. Later tests cover shadow padding, cropping and error texts directly, and pass
 * pictures to a fake recognizer and to Tesseract.
 */
#include "Engine/Capture/ScreenCaptureEngine.h"
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "Platform/Recognition/SharedTextRecognizer.h"

#include "support/TextFixtures.h"
#include "support/fakes/FakeScreenSource.h"
#include "support/fakes/FakeTextRecognizer.h"
#include "support/fakes/FakeWindowHider.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using ScreenCaptureEngine::CaptureSystem;
using Screen = DisplayLayout::Screen;

// Two monitors side by side: "DP-1" at twice the density (800×600 pixels shown as 400×300
// points), "HDMI-1" at one pixel per point right of it. The pointer rests on DP-1.
struct Harness {
    // The tests read grabs and hide counts from these members after a capture, so the system has
    // to work on these very objects and the harness must outlive it.
    FakeScreenSource source;
    FakeWindowHider hider;
    DisplayLayout layout;

    Harness() {
        // Monitor rectangles are in pixels and layout rectangles in points, and the two lists
        // share their names. HDMI-1 therefore starts at x = 800 here but at x = 400 in the layout,
        // since the 800 pixels of DP-1 are only 400 points wide.
        source.fakeMonitors = {{{QStringLiteral("DP-1"), QRect(0, 0, 800, 600)}, Qt::red},
                               {{QStringLiteral("HDMI-1"), QRect(800, 0, 640, 480)}, Qt::blue}};
        layout.screens = {{QStringLiteral("DP-1"), QRect(0, 0, 400, 300), 2},
                          {QStringLiteral("HDMI-1"), QRect(400, 0, 640, 480), 1}};
        layout.primary = layout.screens[0];
        layout.pointer = QPoint(10, 10);
    }

    // Tests change the layout first and call this afterwards, once for each capture, so a capture
    // sees the current settings.
    CaptureSystem system() { return {source, hider, layout}; }
};

// The frame is in pixels, as the source reports it. Without a pid the owner is unknown, and such a
// window does not count as ours.
ScreenSource::Window window(std::uint32_t id, QRect frame, std::optional<std::int64_t> pid = std::nullopt) {
    return {id, QStringLiteral("App%1").arg(id), QStringLiteral("Title %1").arg(id), frame, pid};
}

}  // namespace

TEST(ScreenCaptureEngineTest, FrozenCaptureGivesOneSnapshotPerMonitor) {
    Harness h;
    // The last argument decides whether our own windows are left out.
    const auto result = ScreenCaptureEngine::captureAllDisplaysFrozen(h.system(), false, false);
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->displays.size(), 2);
    const CapturedDisplaySnapshot& dense = result->displays[0];
    EXPECT_EQ(dense.displayID, ScreenCaptureEngine::displayID(QStringLiteral("DP-1")));
    // The scale is pixels per point, 800 / 400 = 2. The image keeps its full 800×600 pixels, and
    // only the rectangles around it are in points.
    EXPECT_EQ(dense.backingScaleFactor, 2.0);
    EXPECT_EQ(dense.displayBounds, QRectF(0, 0, 400, 300));
    EXPECT_EQ(dense.screenFrame, QRectF(0, 0, 400, 300));
    EXPECT_EQ(dense.image.size(), QSize(800, 600));
    EXPECT_EQ(dense.image.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(dense.image.pixelColor(10, 10), QColor(Qt::red));
    const CapturedDisplaySnapshot& plain = result->displays[1];
    EXPECT_EQ(plain.backingScaleFactor, 1.0);
    EXPECT_EQ(plain.screenFrame, QRectF(400, 0, 640, 480));
    EXPECT_EQ(plain.image.pixelColor(5, 5), QColor(Qt::blue));

    // A monitor no screen shows keeps its pixels one to one.
    h.layout.screens.removeLast();
    // The source still has both monitors, but HDMI-1 has lost its screen. With no points to
    // convert to, scale 1 is used and both rectangles stay at the pixel position, x = 800.
    const auto unmatched = ScreenCaptureEngine::captureAllDisplaysFrozen(h.system(), false, false);
    ASSERT_TRUE(unmatched.has_value());
    EXPECT_EQ(unmatched->displays[1].backingScaleFactor, 1.0);
    EXPECT_EQ(unmatched->displays[1].displayBounds, QRectF(800, 0, 640, 480));
    EXPECT_EQ(unmatched->displays[1].screenFrame, unmatched->displays[1].displayBounds);
}

TEST(ScreenCaptureEngineTest, OwnWindowsAreHiddenExactlyWhileTheDisplaysAreGrabbed) {
    for (const bool excludeOwn : {false, true}) {
        Harness h;
        QList<bool> hiddenAtGrab;
        // The callback runs during a grab and notes whether the windows are hidden at that moment;
        // looking only after the capture could not show the order of hiding and grabbing.
        h.source.onGrab = [&] { hiddenAtGrab.append(h.hider.hidden); };
        ASSERT_TRUE(ScreenCaptureEngine::captureAllDisplaysFrozen(h.system(), false, excludeOwn).has_value());
        // There is one entry for each of the two monitors, yet only one hide: the windows go away
        // once around the whole round of grabs, not once per monitor. Without a hide there must be
        // no restore either.
        EXPECT_EQ(hiddenAtGrab, QList<bool>({excludeOwn, excludeOwn}));
        EXPECT_EQ(h.hider.hides, excludeOwn ? 1 : 0);
        EXPECT_EQ(h.hider.restores, h.hider.hides);
        EXPECT_FALSE(h.hider.hidden);
    }
    // Shown again also when no display could be read.
    Harness failing;
    // With each grab failing, the capture ends early with an error, and the restore has to happen
    // on that path too or our windows would stay invisible.
    for (auto& m : failing.source.fakeMonitors) m.fails = true;
    EXPECT_FALSE(ScreenCaptureEngine::captureAllDisplaysFrozen(failing.system(), false, true).has_value());
    EXPECT_EQ(failing.hider.hides, 1);
    EXPECT_FALSE(failing.hider.hidden);
}

TEST(ScreenCaptureEngineTest, FailedDisplaysAndUnreadableScreens) {
    Harness oneFails;
    // One failing monitor is dropped and the other still delivered; only when none is left does
    // the capture become an error.
    oneFails.source.fakeMonitors[0].fails = true;
    const auto partial = ScreenCaptureEngine::captureAllDisplaysFrozen(oneFails.system(), false, false);
    ASSERT_TRUE(partial.has_value());
    ASSERT_EQ(partial->displays.size(), 1);
    // This is the monitor's pixel origin at scale 1, not the x = 400 it has in the layout; that
    // position is kept in screenFrame.
    EXPECT_EQ(partial->displays[0].displayBounds, QRectF(800, 0, 640, 480));

    Harness allFail;
    for (auto& m : allFail.source.fakeMonitors) m.fails = true;
    EXPECT_EQ(ScreenCaptureEngine::captureAllDisplaysFrozen(allFail.system(), false, false).error(),
              ScreenCaptureError::displayNotFound());

    Harness unreadable;
    unreadable.source.readable = false;
    // Access is checked before anything else. The harness sets up no window 1, so looking it up
    // first would give windowNotFound instead, and the empty grab list at the end shows that no
    // pixels were asked for.
    const CaptureSystem system = unreadable.system();
    EXPECT_EQ(ScreenCaptureEngine::captureAllDisplaysFrozen(system, false, false).error(),
              ScreenCaptureError::permissionDenied());
    EXPECT_EQ(ScreenCaptureEngine::captureWindow(system, 1, WindowCaptureShadowStyle::tightNoShadow, false).error(),
              ScreenCaptureError::permissionDenied());
    EXPECT_EQ(ScreenCaptureEngine::captureDisplayUnderCursor(system, false).error(),
              ScreenCaptureError::permissionDenied());
    EXPECT_FALSE(ScreenCaptureEngine::hasScreenCapturePermission(unreadable.source));
    EXPECT_FALSE(ScreenCaptureEngine::verifyScreenCapturePermissionLive(unreadable.source));
    // A monitor that fails to grab does not count as missing access: this source is readable, so
    // the request succeeds.
    EXPECT_TRUE(ScreenCaptureEngine::requestScreenCapturePermission(oneFails.source));
    EXPECT_EQ(unreadable.source.grabbed.size(), 0);
}

// A screen whose pixels are in a form that is not read is no matter of permission: every capture
// says which form it is, and the permission checks pass so no alert sends the user to relaunch.
TEST(ScreenCaptureEngineTest, AnUnsupportedPixelFormatIsSaidNotBlamedOnAccess) {
    Harness h;
    h.source.unsupportedPixels = QStringLiteral("8-bit PseudoColor");
    const CaptureSystem system = h.system();
    // The expected text goes through the same translation call as the engine's, so the comparison
    // does not depend on the language in use. The format name fills the placeholder and has to
    // reach the user, as the last description check confirms.
    const ScreenCaptureError expected = ScreenCaptureError::captureFailed(
        L10n::text(QStringLiteral("不支持此屏幕的像素格式（%1$@）"), QStringLiteral("8-bit PseudoColor")));
    EXPECT_EQ(ScreenCaptureEngine::captureAllDisplaysFrozen(system, false, false).error(), expected);
    EXPECT_EQ(ScreenCaptureEngine::captureDisplayUnderCursor(system, false).error(), expected);
    EXPECT_EQ(ScreenCaptureEngine::captureRegion(system, CaptureRegionRecord{0, QRectF(0, 0, 1, 1)}, false).error(),
              expected);
    EXPECT_EQ(ScreenCaptureEngine::captureWindow(system, 1, WindowCaptureShadowStyle::tightNoShadow, false).error(),
              expected);
    EXPECT_TRUE(ScreenCaptureEngine::hasScreenCapturePermission(h.source));
    EXPECT_TRUE(ScreenCaptureEngine::verifyScreenCapturePermissionLive(h.source));
    EXPECT_TRUE(expected.localizedDescription().contains(QStringLiteral("8-bit PseudoColor")));
    // The format is refused up front, before a grab is tried.
    EXPECT_EQ(h.source.grabbed.size(), 0);
}

TEST(ScreenCaptureEngineTest, WindowListFiltersSmallAndOwnWindows) {
    Harness h;
    FakeScreenSource& source = h.source;
    const qint64 ownPid = QCoreApplication::applicationPid();
    const double scale = 2;  // the primary screen's
    // Window frames arrive in pixels while the limit is in points: 32 · 2 = 64 pixels is kept, and
    // 63 pixels, or 31.5 points, is too narrow.
    const int min = static_cast<int>(32 * scale);
    source.fakeWindows = {window(1, QRect(0, 0, min, min)),            // exactly 32 points: kept
                          window(2, QRect(0, 0, min - 1, 300)),        // too narrow
                          window(3, QRect(10, 10, 400, 300), ownPid),  // ours
                          window(4, QRect(20, 20, 300, 200), ownPid + 1)};
    const auto keepOwn = ScreenCaptureEngine::captureAllDisplaysFrozen(h.system(), false, false);
    ASSERT_TRUE(keepOwn.has_value());
    QList<std::uint32_t> ids;
    for (const auto& w : keepOwn->windows) ids.append(w.windowID);
    EXPECT_EQ(ids, (QList<std::uint32_t>{1, 3, 4}));
    // The source's order survives the filter, so index 2 is window 4 once window 2 has been
    // dropped.
    EXPECT_EQ(keepOwn->windows[2].title, QStringLiteral("Title 4"));
    EXPECT_EQ(keepOwn->windows[2].appName, QStringLiteral("App4"));
    // Frames leave in points: (20, 20, 300, 200) becomes (10, 10, 150, 100).
    EXPECT_EQ(keepOwn->windows[2].frame, QRectF(20 / scale, 20 / scale, 300 / scale, 200 / scale));

    // Now window 3 goes as well, because its pid is ours. Window 1 has no pid and stays, and
    // window 4 belongs to another process.
    const auto excludeOwn = ScreenCaptureEngine::captureAllDisplaysFrozen(h.system(), false, true);
    ASSERT_TRUE(excludeOwn.has_value());
    ids.clear();
    for (const auto& w : excludeOwn->windows) ids.append(w.windowID);
    EXPECT_EQ(ids, (QList<std::uint32_t>{1, 4}));
}

TEST(ScreenCaptureEngineTest, WindowCapturePrefersCompositedPixels) {
    Harness h;
    FakeScreenSource& source = h.source;
    source.fakeWindows = {window(7, QRect(100, 100, 200, 150))};
    // An empty application name is reported as no name at all, which the check on appName below
    // relies on.
    source.fakeWindows[0].appName.clear();

    EXPECT_EQ(ScreenCaptureEngine::captureWindow(h.system(), 8, WindowCaptureShadowStyle::tightNoShadow, false).error(),
              ScreenCaptureError::windowNotFound());

    // With no composited pixels set, the window is cut from the screen at its own pixel frame.
    // That area lies on DP-1, hence red.
    const auto fromScreen =
        ScreenCaptureEngine::captureWindow(h.system(), 7, WindowCaptureShadowStyle::tightNoShadow, false);
    ASSERT_TRUE(fromScreen.has_value());
    EXPECT_EQ(fromScreen->image.size(), QSize(200, 150));
    EXPECT_EQ(fromScreen->image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(fromScreen->appName.has_value());
    EXPECT_EQ(source.grabbed.last(), QRect(100, 100, 200, 150));
    EXPECT_EQ(h.hider.hides, 0) << "a window capture leaves our windows where they are";

    QImage composited(200, 150, QImage::Format_RGBA8888_Premultiplied);
    composited.fill(Qt::green);
    // The screen under the window is still red, so a green result can only come from the
    // compositor's picture.
    source.compositedPixels = composited;
    const auto fromCompositor =
        ScreenCaptureEngine::captureWindow(h.system(), 7, WindowCaptureShadowStyle::tightNoShadow, false);
    ASSERT_TRUE(fromCompositor.has_value());
    EXPECT_EQ(fromCompositor->image.pixelColor(50, 50), QColor(Qt::green));
}

TEST(ScreenCaptureEngineTest, WindowShadowFollowsTheDensityOfTheScreenUnderTheWindow) {
    struct Case {
        QRect pixelFrame;
        int margin;  // round(28 · scale)
    };
    // Pixel positions are divided by the primary's scale 2 before the screen is looked up. The
    // window at x = 900 has its centre at 1000 / 2 = 500, which is past 400 and so on HDMI-1; the
    // one at 3000 lands near 1550, beyond the right end of the layout at 1040.
    const Case cases[] = {
        {QRect(100, 100, 200, 150), 56},   // centre (100, 87) in points: on DP-1, scale 2
        {QRect(900, 100, 200, 150), 28},   // centre (500, 87): on HDMI-1, scale 1
        {QRect(3000, 100, 200, 150), 56},  // on no screen: the primary's scale
    };
    for (const Case& c : cases) {
        Harness h;
        h.source.fakeWindows = {window(7, c.pixelFrame)};
        const auto capture =
            ScreenCaptureEngine::captureWindow(h.system(), 7, WindowCaptureShadowStyle::withTransparentShadow, false);
        ASSERT_TRUE(capture.has_value());
        // The margin is added on both sides: 200×150 grows to 312×262 with 56 and to 256×206 with
        // 28.
        EXPECT_EQ(capture->image.size(), c.pixelFrame.size() + QSize(2 * c.margin, 2 * c.margin)) << c.pixelFrame.x();
    }
}

TEST(ScreenCaptureEngineTest, DisplayUnderThePointerOrElseThePrimary) {
    struct Case {
        QPoint pointer;
        bool withPrimary;
        QColor expected;
    };
    // The pointer is in points: x = 500 is on HDMI-1, although pixel 500 would still be on DP-1.
    // Left edges are inclusive and right edges exclusive, so neighbouring screens never both claim
    // a point.
    const Case cases[] = {
        {QPoint(10, 10), true, Qt::red},      {QPoint(500, 100), true, Qt::blue},
        {QPoint(400, 0), true, Qt::blue},      // the left edge belongs to HDMI-1
        {QPoint(399, 299), true, Qt::red},     // the last point of DP-1
        {QPoint(2000, 2000), true, Qt::red},   // off every screen: the primary
        {QPoint(2000, 2000), false, Qt::red},  // and without a primary: the first screen
    };
    for (const Case& c : cases) {
        Harness h;
        h.layout.pointer = c.pointer;
        // With no primary and the pointer off the screens, the first screen in the list is the
        // last resort.
        if (!c.withPrimary) h.layout.primary.reset();
        const auto image = ScreenCaptureEngine::captureDisplayUnderCursor(h.system(), false);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixelColor(1, 1), c.expected) << c.pointer.x() << "," << c.pointer.y();
        EXPECT_EQ(h.hider.hides, 1) << "our windows stay out of a full-screen capture";
    }
    Harness none;
    // The source still offers two monitors, so the error comes from the layout having no screen to
    // choose.
    none.layout = DisplayLayout{};
    EXPECT_EQ(ScreenCaptureEngine::captureDisplayUnderCursor(none.system(), false).error(),
              ScreenCaptureError::displayNotFound());
}

TEST(ScreenCaptureEngineTest, ShadowPaddingOnOpaqueWindowImages) {
    QImage opaque(200, 100, QImage::Format_RGBA8888_Premultiplied);
    opaque.fill(QColor(10, 200, 30));
    // The margin is 28 · 2 = 56 pixels a side, so the window now covers columns 56 to 255 and rows
    // 56 to 155. The points probed below are counted from there: (156, 106) is its centre, and
    // (57, 57) lies just inside its top left corner.
    const QImage padded = ScreenCaptureEngine::ensureTransparentShadowPadding(opaque, 2);
    ASSERT_EQ(padded.size(), QSize(200 + 112, 100 + 112));
    EXPECT_EQ(padded.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(qAlpha(padded.pixel(0, 0)), 0);                     // far corner stays clear
    EXPECT_EQ(padded.pixelColor(156, 106), QColor(10, 200, 30));  // window pixels in the middle
    EXPECT_LT(qAlpha(padded.pixel(56 + 1, 56 + 1)), 64) << "corner rounded off, only shadow left";
    // The shadow falls below: more of it under the window than above.
    const int below = qAlpha(padded.pixel(156, 56 + 100 + 12));
    const int above = qAlpha(padded.pixel(156, 56 - 12));
    EXPECT_GT(below, above);
    EXPECT_GT(below, 20);
    EXPECT_LE(below, 107);  // never darker than black at 0.42

    // One clear corner pixel is enough for the picture to count as having its own transparency,
    // and a second shadow is not added. Equal cache keys show that the same image came back
    // without being repainted or converted.
    QImage withEdges = opaque;
    withEdges.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    const QImage unchanged = ScreenCaptureEngine::ensureTransparentShadowPadding(withEdges, 2);
    EXPECT_EQ(unchanged.cacheKey(), withEdges.cacheKey());
}

TEST(ScreenCaptureEngineTest, ErrorDescriptions) {
    // The errors are built before a language is chosen, so their texts have to be translated when
    // localizedDescription() is called, not when the error is made.
    const std::pair<ScreenCaptureError, const char*> cases[] = {
        {ScreenCaptureError::captureFailed(QStringLiteral("x")), "截屏失败：x"},
        {ScreenCaptureError::ocrFailed(QStringLiteral("y")), "文字识别失败：y"},
        {ScreenCaptureError::permissionDenied(), "无法读取屏幕画面：需要能访问的 X 显示才能截屏"},
        {ScreenCaptureError::displayNotFound(), "未找到可截取的显示器"},
        {ScreenCaptureError::windowNotFound(), "未找到目标窗口"},
    };
    // The language is shared by the whole process, so it is set explicitly here instead of relying
    // on what an earlier test left behind.
    L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
    for (const auto& [error, text] : cases) EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(text));
    L10n::setLanguage(InterfaceLanguage::english);
    // English only has to differ from the Chinese text, so its wording can change without touching
    // this table.
    for (const auto& [error, text] : cases) EXPECT_NE(error.localizedDescription(), QString::fromUtf8(text)) << text;
}

TEST(ScreenCaptureEngineTest, RegionIsCutFromItsDisplayOrTheFirst) {
    Harness h;
    // The rectangle is given in fractions of the display, not in points: 0.5 · 640 = 320 and 0.25
    // · 480 = 120 pixels.
    const CaptureRegionRecord onBlue{ScreenCaptureEngine::displayID(QStringLiteral("HDMI-1")),
                                     QRectF(0.25, 0.5, 0.5, 0.25)};
    const auto blue = ScreenCaptureEngine::captureRegion(h.system(), onBlue, false);
    ASSERT_TRUE(blue.has_value());
    EXPECT_EQ(blue->size(), QSize(320, 120));
    EXPECT_EQ(blue->pixelColor(0, 0), QColor(Qt::blue));

    // A region can name a display that is no longer there. The first display takes its place and
    // the same fractions apply to it: half of 800×600 is 400×300.
    const CaptureRegionRecord gone{12345, QRectF(0, 0, 0.5, 0.5)};
    const auto first = ScreenCaptureEngine::captureRegion(h.system(), gone, false);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), QSize(400, 300));
    EXPECT_EQ(first->pixelColor(0, 0), QColor(Qt::red));

    // Two region captures, two hides: unlike a window capture, a region capture takes our windows
    // off the screen first.
    EXPECT_EQ(h.hider.hides, 2);
    h.source.readable = false;
    EXPECT_EQ(ScreenCaptureEngine::captureRegion(h.system(), gone, false).error(),
              ScreenCaptureError::permissionDenied());
}

TEST(ScreenCaptureEngineTest, CropFromSnapshotInViewPoints) {
    CapturedDisplaySnapshot snapshot;
    snapshot.image = QImage(1600, 1000, QImage::Format_RGBA8888_Premultiplied);
    snapshot.image.fill(Qt::white);
    snapshot.backingScaleFactor = 2;
    // The view shows 1600×1000 pixels in 800×500 points, so a view point is 2 pixels here.
    const QSizeF view(800, 500);
    struct Case {
        QRectF selection;
        QSizeF view;
        std::optional<QSize> size;
    };
    // Selections under 2 points a side are refused. A 2×2 one would be 4×4 pixels and is raised to
    // 1% of the image, 16×10. Negative sizes are normalized first, so (110, 60, -100, -50) is the
    // 100×50 box at (10, 10). A view of zero width would mean dividing by zero and gives nothing.
    const Case cases[] = {
        {QRectF(10, 10, 1.5, 300), view, std::nullopt},       // too narrow
        {QRectF(10, 10, 2, 2), view, QSize(16, 10)},          // just enough; the crop keeps at least 1%
        {QRectF(110, 60, -100, -50), view, QSize(200, 100)},  // dragged up-left
        {QRectF(-50, 0, 100, 100), view, QSize(200, 200)},    // origin clamped alone, width kept
        {QRectF(0, 0, 100, 100), QSizeF(0, 500), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto image = ScreenCaptureEngine::cropFromDisplaySnapshot(snapshot, c.selection, c.view);
        // This has to stop the test on a mismatch, since the size is dereferenced below without
        // another check.
        ASSERT_EQ(image.has_value(), c.size.has_value());
        if (image) {
            EXPECT_EQ(image->size(), *c.size);
        }
    }
    // A frozen screen in its own layout leaves as the same pixels in the bitmap convention.
    QImage picture(1600, 1000, QImage::Format_RGBA8888_Premultiplied);
    // The three moduli differ and stay below 256, so a shifted crop or swapped channels would
    // change the pixels and the two results would no longer match.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 251, y % 241, (x + y) % 239));
    }
    picture.setColorSpace(QColorSpace::SRgb);
    CapturedDisplaySnapshot screen = snapshot;
    screen.image = picture.convertToFormat(QImage::Format_RGB32);
    snapshot.image = picture;
    // The fractional origin falls between pixels, 60.25 · 2 = 120.5, so both layouts must also
    // round alike.
    const QRectF selection(110.5, 60.25, 300, 200);
    const auto fromScreen = ScreenCaptureEngine::cropFromDisplaySnapshot(screen, selection, view);
    const auto fromRgba = ScreenCaptureEngine::cropFromDisplaySnapshot(snapshot, selection, view);
    ASSERT_TRUE(fromScreen && fromRgba);
    EXPECT_EQ(fromScreen->format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(*fromScreen, *fromRgba);
}

TEST(ScreenCaptureEngineTest, TextRecognitionGoesThroughTheRecognizer) {
    FakeTextRecognizer recognizer;
    recognizer.setResult(FakeTextRecognizer::textOf({QStringLiteral("第一行"), QStringLiteral("second line")}));
    QImage image(40, 20, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    const auto text = ScreenCaptureEngine::recognizeText(recognizer, image);
    ASSERT_TRUE(text.has_value());
    // Recognized lines are joined with a newline, with none after the last one.
    EXPECT_EQ(*text, QStringLiteral("第一行\nsecond line"));
    ASSERT_EQ(recognizer.images().size(), 1);
    // The same cache key means that the recognizer got the caller's image itself, not a converted
    // copy.
    EXPECT_EQ(recognizer.images().first().cacheKey(), image.cacheKey());

    // The recognizer's own message has to be carried over into ocrFailed, where the user will read
    // it.
    recognizer.setResult(
        std::unexpected(TextRecognitionError{TextRecognitionError::Kind::failed, QStringLiteral("no data")}));
    EXPECT_EQ(ScreenCaptureEngine::recognizeText(recognizer, image).error(),
              ScreenCaptureError::ocrFailed(QStringLiteral("no data")));

    recognizer.setResult(FakeTextRecognizer::textOf({QStringLiteral("async")}));
    auto future = ScreenCaptureEngine::recognizeTextAsync(recognizer, image);
    // Waiting here also keeps the local recognizer alive until the background call is done with
    // it.
    future.waitForFinished();
    ASSERT_TRUE(future.result().has_value());
    EXPECT_EQ(*future.result(), QStringLiteral("async"));
    // Three pictures have arrived by now: the successful call, the failed one and the asynchronous
    // one.
    EXPECT_EQ(recognizer.images().size(), 3);
}

TEST(ScreenCaptureEngineTest, TextRecognitionWithTesseractRunsOffTheCallingThread) {
    TextRecognizer& tesseract = SharedTextRecognizer::instance();
    const TextFixtures::Fixture fixture = TextFixtures::mixedLines();
    QFuture<std::expected<QString, ScreenCaptureError>> future =
        ScreenCaptureEngine::recognizeTextAsync(tesseract, fixture.image);
    // This blocks without running an event loop, so the result must not depend on an event
    // delivered to this thread.
    future.waitForFinished();
    ASSERT_TRUE(future.result().has_value());
    EXPECT_EQ(*future.result(), fixture.expected);
    // A picture without text is a success with an empty string, not an ocrFailed error.
    const auto blank = ScreenCaptureEngine::recognizeText(tesseract, TextFixtures::blank({300, 200}, Qt::white));
    ASSERT_TRUE(blank.has_value());
    EXPECT_EQ(*blank, QString());
}
