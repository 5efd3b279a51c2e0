/*
 * Checks screen and window capture against a FakeScreenSource, which supplies monitors, windows
 * and pixels in place of a real desktop. The two monitors are plain red and plain blue, so a
 * pixel's colour tells which one was read. The engine takes the source by pointer, and tests
 * change its fields between calls to make it fail, become unreadable or offer composited pixels.
 * Shadow padding, cropping, error texts, relaunching and text recognition are tested without it. A
 * primary QScreen must exist, because the first monitor borrows its name.
 */
#include "Engine/ScreenCaptureEngine.h"
#include "FakeScreenSource.h"
#include "support/TextFixtures.h"
#include "Models/InterfaceLanguage.h"
#include "Models/L10n.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Source = FakeScreenSource;

// The first monitor can be matched to a QScreen by name, the second cannot. They lie side by side,
// with the blue one starting at x = 800.
Source twoMonitors() {
    Source source;
    const QString primaryName = QGuiApplication::primaryScreen()->name();
    source.fakeMonitors = {{{primaryName, QRect(0, 0, 800, 600)}, Qt::red},
                           {{QStringLiteral("NOT-A-QSCREEN"), QRect(800, 0, 640, 480)}, Qt::blue}};
    return source;
}

// Names are built from the id, so window 4 is App4 with Title 4. Leaving out pid gives a window
// whose owner is unknown.
ScreenSource::Window window(std::uint32_t id, QRect frame, std::optional<std::int64_t> pid = std::nullopt) {
    return {id, QStringLiteral("App%1").arg(id), QStringLiteral("Title %1").arg(id), frame, pid};
}

}  // namespace

TEST(ScreenCaptureEngineTest, FrozenCaptureGivesOneSnapshotPerMonitor) {
    Source source = twoMonitors();
    const auto result = ScreenCaptureEngine::captureAllDisplaysFrozen(&source, false, false);
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->displays.size(), 2);
    const CapturedDisplaySnapshot& matched = result->displays[0];
    const QScreen* screen = QGuiApplication::primaryScreen();
    // For a matched monitor the id, scale and frame come from the QScreen, while the image keeps
    // the 800x600 pixels of the fake.
    EXPECT_EQ(matched.displayID, ScreenCaptureEngine::displayID(screen));
    EXPECT_EQ(matched.backingScaleFactor, screen->devicePixelRatio());
    EXPECT_EQ(matched.appKitFrame, QRectF(screen->geometry()));
    EXPECT_EQ(matched.image.size(), QSize(800, 600));
    EXPECT_EQ(matched.image.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(matched.image.pixelColor(10, 10), QColor(Qt::red));
    // A monitor without a QScreen keeps its pixels one to one.
    const CapturedDisplaySnapshot& unmatched = result->displays[1];
    EXPECT_EQ(unmatched.backingScaleFactor, 1.0);
    EXPECT_EQ(unmatched.quartzFrame, QRectF(800, 0, 640, 480));
    EXPECT_EQ(unmatched.appKitFrame, unmatched.quartzFrame);
    EXPECT_EQ(unmatched.image.pixelColor(5, 5), QColor(Qt::blue));
}

TEST(ScreenCaptureEngineTest, FailedDisplaysAndUnreadableScreens) {
    Source oneFails = twoMonitors();
    // A display that fails is left out and the other is still returned.
    oneFails.fakeMonitors[0].fails = true;
    const auto partial = ScreenCaptureEngine::captureAllDisplaysFrozen(&oneFails, false, false);
    ASSERT_TRUE(partial.has_value());
    ASSERT_EQ(partial->displays.size(), 1);
    EXPECT_EQ(partial->displays[0].quartzFrame, QRectF(800, 0, 640, 480));

    Source allFail = twoMonitors();
    // With no display left the result is an error and not an empty list.
    for (auto& m : allFail.fakeMonitors) m.fails = true;
    EXPECT_EQ(ScreenCaptureEngine::captureAllDisplaysFrozen(&allFail, false, false).error(),
              ScreenCaptureError::displayNotFound());

    Source unreadable = twoMonitors();
    // Unreadable screens and a null source both end in permissionDenied, even when monitors are
    // listed.
    unreadable.readable = false;
    EXPECT_EQ(ScreenCaptureEngine::captureAllDisplaysFrozen(&unreadable, false, false).error(),
              ScreenCaptureError::permissionDenied());
    EXPECT_EQ(ScreenCaptureEngine::captureAllDisplaysFrozen(nullptr, false, false).error(),
              ScreenCaptureError::permissionDenied());
    EXPECT_EQ(ScreenCaptureEngine::captureWindow(nullptr, 1, WindowCaptureShadowStyle::tightNoShadow, false).error(), ScreenCaptureError::permissionDenied());
}

TEST(ScreenCaptureEngineTest, WindowListFiltersSmallAndOwnWindows) {
    Source source = twoMonitors();
    const qint64 ownPid = QCoreApplication::applicationPid();
    const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    // Window frames are in pixels but the limit is in points. At a scale of 2 it is 64 pixels:
    // window 1 is 64 wide and kept, window 2 is 63 wide, or 31.5 points, and dropped.
    const int min = static_cast<int>(32 * scale);
    source.fakeWindows = {window(1, QRect(0, 0, min, min)),             // exactly 32 points: kept
                          window(2, QRect(0, 0, min - 1, 300)),         // too narrow
                          window(3, QRect(10, 10, 400, 300), ownPid),   // ours
                          window(4, QRect(20, 20, 300, 200), ownPid + 1)};
    const auto keepOwn = ScreenCaptureEngine::captureAllDisplaysFrozen(&source, false, false);
    ASSERT_TRUE(keepOwn.has_value());
    QList<std::uint32_t> ids;
    for (const auto& w : keepOwn->windows) ids.append(w.windowID);
    // The source's order is kept, so index 2 below is window 4.
    EXPECT_EQ(ids, (QList<std::uint32_t>{1, 3, 4}));
    EXPECT_EQ(keepOwn->windows[2].title, QStringLiteral("Title 4"));
    EXPECT_EQ(keepOwn->windows[2].appName, QStringLiteral("App4"));
    // At a scale of 2, 300x200 pixels at (20, 20) become 150x100 points at (10, 10).
    EXPECT_EQ(keepOwn->windows[2].quartzFrame, QRectF(20 / scale, 20 / scale, 300 / scale, 200 / scale));

    // The last argument leaves out windows with this process's pid. Window 1 has no pid and stays,
    // so an unknown owner does not count as ours.
    const auto excludeOwn = ScreenCaptureEngine::captureAllDisplaysFrozen(&source, false, true);
    ASSERT_TRUE(excludeOwn.has_value());
    ids.clear();
    for (const auto& w : excludeOwn->windows) ids.append(w.windowID);
    EXPECT_EQ(ids, (QList<std::uint32_t>{1, 4}));
}

TEST(ScreenCaptureEngineTest, WindowCapturePrefersCompositedPixels) {
    Source source = twoMonitors();
    source.fakeWindows = {window(7, QRect(100, 100, 200, 150))};
    // An empty app name must come back as no value, so callers need not test for empty text as
    // well.
    source.fakeWindows[0].appName.clear();

    EXPECT_EQ(ScreenCaptureEngine::captureWindow(&source, 8, WindowCaptureShadowStyle::tightNoShadow, false).error(), ScreenCaptureError::windowNotFound());

    const auto fromScreen = ScreenCaptureEngine::captureWindow(&source, 7, WindowCaptureShadowStyle::tightNoShadow, false);
    ASSERT_TRUE(fromScreen.has_value());
    EXPECT_EQ(fromScreen->image.size(), QSize(200, 150));
    EXPECT_EQ(fromScreen->image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(fromScreen->appName.has_value());
    // Without composited pixels the window is cut from the screen, and exactly its frame is
    // grabbed.
    EXPECT_EQ(source.grabbed.last(), QRect(100, 100, 200, 150));

    QImage composited(200, 150, QImage::Format_RGBA8888_Premultiplied);
    composited.fill(Qt::green);
    // Neither monitor is green, so a green result can come only from these pixels, which win over
    // a screen grab.
    source.compositedPixels = composited;
    const auto fromCompositor = ScreenCaptureEngine::captureWindow(&source, 7, WindowCaptureShadowStyle::tightNoShadow, false);
    ASSERT_TRUE(fromCompositor.has_value());
    EXPECT_EQ(fromCompositor->image.pixelColor(50, 50), QColor(Qt::green));
}

TEST(ScreenCaptureEngineTest, ShadowPaddingOnOpaqueWindowImages) {
    QImage opaque(200, 100, QImage::Format_RGBA8888_Premultiplied);
    opaque.fill(QColor(10, 200, 30));
    // Scale 2 gives 56 pixels of padding on each side, or 28 points: 200x100 becomes 312x212 and
    // the window starts at (56, 56).
    const QImage padded = ScreenCaptureEngine::ensureTransparentShadowPadding(opaque, 2);
    ASSERT_EQ(padded.size(), QSize(200 + 112, 100 + 112));
    EXPECT_EQ(padded.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(qAlpha(padded.pixel(0, 0)), 0);                              // far corner stays clear
    EXPECT_EQ(padded.pixelColor(156, 106), QColor(10, 200, 30));           // window pixels in the middle
    EXPECT_LT(qAlpha(padded.pixel(56 + 1, 56 + 1)), 64) << "corner rounded off, only shadow left";
    // The shadow falls below: more of it under the window than above.
    const int below = qAlpha(padded.pixel(156, 56 + 100 + 12));
    // Both probes lie 12 pixels beyond the window, at y = 168 below and y = 44 above, so their
    // alpha values can be compared directly.
    const int above = qAlpha(padded.pixel(156, 56 - 12));
    EXPECT_GT(below, above);
    EXPECT_GT(below, 20);
    EXPECT_LE(below, 107);  // never darker than black at 0.42

    QImage withEdges = opaque;
    // One clear corner pixel is enough for the image to count as having its own edges. The equal
    // cacheKey shows that the same image is handed back, not a padded or repainted one.
    withEdges.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    const QImage unchanged = ScreenCaptureEngine::ensureTransparentShadowPadding(withEdges, 2);
    EXPECT_EQ(unchanged.cacheKey(), withEdges.cacheKey());
}

TEST(ScreenCaptureEngineTest, ErrorDescriptions) {
    const std::pair<ScreenCaptureError, const char*> cases[] = {
        {ScreenCaptureError::captureFailed(QStringLiteral("x")), "截屏失败：x"},
        {ScreenCaptureError::ocrFailed(QStringLiteral("y")), "文字识别失败：y"},
        {ScreenCaptureError::permissionDenied(), "需要授权「录屏与系统录音」权限才能截屏"},
        {ScreenCaptureError::displayNotFound(), "未找到可截取的显示器"},
        {ScreenCaptureError::windowNotFound(), "未找到目标窗口"},
    };
    // The language is shared state, so the test sets it before reading texts and ends with English
    // set. In English only a difference from the Chinese text is required, which leaves the
    // wording free to change.
    L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
    for (const auto& [error, text] : cases) EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(text));
    L10n::setLanguage(InterfaceLanguage::english);
    for (const auto& [error, text] : cases) EXPECT_NE(error.localizedDescription(), QString::fromUtf8(text)) << text;
}

TEST(ScreenCaptureEngineTest, RelaunchWaitsForTheOldProcessToEnd) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The "executable" has a space and a quote in its path: it must reach exec untouched.
    const QString marker = dir.filePath(QStringLiteral("started"));
    const QString program = dir.filePath(QStringLiteral("new 'instance'.sh"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The marker file is how the test sees that the new program has started.
    script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    // Closed before it is run: the content must have been written out, and Linux refuses to
    // execute a file that is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess old;
    old.start(QStringLiteral("sleep"), {QStringLiteral("0.6")});
    ASSERT_TRUE(old.waitForStarted());
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), ScreenCaptureEngine::relaunchArguments(program, old.processId()));
    ASSERT_TRUE(shell.waitForStarted());
    // 300 ms is about half the life of the sleeping process, so the marker must not be there yet.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(marker)) << "started while the old process still ran";
    // A finished child keeps its process id until its parent reaps it, so the old process is
    // waited for before the shell is expected to go on.
    old.waitForFinished();
    EXPECT_TRUE(shell.waitForFinished(5000));
    EXPECT_TRUE(QFile::exists(marker));
}

TEST(ScreenCaptureEngineTest, RegionIsCutFromItsDisplayOrTheFirst) {
    Source source = twoMonitors();
    // A region is stored as fractions of its display: half of 640 by a quarter of 480 gives
    // 320x120.
    const CaptureRegionRecord onBlue{ScreenCaptureEngine::displayID(QStringLiteral("NOT-A-QSCREEN")),
                                     QRectF(0.25, 0.5, 0.5, 0.25)};
    const auto blue = ScreenCaptureEngine::captureRegion(&source, onBlue, false);
    ASSERT_TRUE(blue.has_value());
    EXPECT_EQ(blue->size(), QSize(320, 120));
    EXPECT_EQ(blue->pixelColor(0, 0), QColor(Qt::blue));

    // No display has this id, so the first one is used, where half of 800x600 is 400x300.
    const CaptureRegionRecord gone{12345, QRectF(0, 0, 0.5, 0.5)};
    const auto first = ScreenCaptureEngine::captureRegion(&source, gone, false);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), QSize(400, 300));
    EXPECT_EQ(first->pixelColor(0, 0), QColor(Qt::red));

    source.readable = false;
    EXPECT_EQ(ScreenCaptureEngine::captureRegion(&source, gone, false).error(), ScreenCaptureError::permissionDenied());
}

TEST(ScreenCaptureEngineTest, CropFromSnapshotInViewPoints) {
    CapturedDisplaySnapshot snapshot;
    // The image is twice the view in both directions, so one view point covers two pixels.
    snapshot.image = QImage(1600, 1000, QImage::Format_RGBA8888_Premultiplied);
    snapshot.image.fill(Qt::white);
    snapshot.backingScaleFactor = 2;
    const QSizeF view(800, 500);
    struct Case {
        QRectF selection;
        QSizeF view;
        std::optional<QSize> size;
    };
    // A 2x2 selection alone would be 4x4 pixels, but 1% of 1600x1000 is 16x10. The one dragged
    // up-left is first turned into 100x50 points at (10, 10). At x = -50 only the origin moves to
    // 0, so 100 points still give 200 pixels. A view without width offers no scale, so there is no
    // image.
    const Case cases[] = {
        {QRectF(10, 10, 1.5, 300), view, std::nullopt},    // too narrow
        {QRectF(10, 10, 2, 2), view, QSize(16, 10)},        // just enough; the crop keeps at least 1%
        {QRectF(110, 60, -100, -50), view, QSize(200, 100)}, // dragged up-left
        {QRectF(-50, 0, 100, 100), view, QSize(200, 200)},  // origin clamped alone, width kept
        {QRectF(0, 0, 100, 100), QSizeF(0, 500), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto image = ScreenCaptureEngine::cropFromDisplaySnapshot(snapshot, c.selection, c.view);
        ASSERT_EQ(image.has_value(), c.size.has_value());
        if (image) {
            EXPECT_EQ(image->size(), *c.size);
        }
    }
}

TEST(ScreenCaptureEngineTest, TextRecognitionRunsOffTheCallingThread) {
    const TextFixtures::Fixture fixture = TextFixtures::mixedLines();
    QFuture<std::expected<QString, ScreenCaptureError>> future = ScreenCaptureEngine::recognizeTextAsync(fixture.image);
    future.waitForFinished();
    ASSERT_TRUE(future.result().has_value());
    EXPECT_EQ(*future.result(), fixture.expected);
    // A picture without text is a success with nothing in it, not an ocrFailed error.
    const auto blank = ScreenCaptureEngine::recognizeText(TextFixtures::blank({300, 200}, Qt::white));
    ASSERT_TRUE(blank.has_value());
    EXPECT_EQ(*blank, QString());
}
