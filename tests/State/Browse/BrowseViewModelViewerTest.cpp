/*
 * Runs the browse view model through viewer entry, full screen, navigation, loading, PDF pages,
 * animation, zoom, rotation and slideshow, using files written to the harness folder. Focus, mode
 * and zoom change within the call and are checked at once, while decoded pictures arrive later, so
 * tests call waitLoaded() or waitFor() before reading them. Decodes pass through the shared
 * BrowseImageCache, which tests seed, probe or clear by an item's cacheKey(). Slideshow time moves
 * only when a test advances the harness timers.
 */
#include "Engine/SpecialFormatFixtures.h"
#include "State/Browse/BrowseTestSupport.h"

#include <gtest/gtest.h>

using namespace BrowseFixtures;
using namespace std::chrono_literals;

namespace {

struct Viewer : BrowseHarness {
    // Pictures are named from a.png on. Their sizes differ, a.png being 10 × 20 and b.png 11 × 20,
    // so a size tells which picture is on the stage.
    explicit Viewer(int count = 5) {
        pictures(count);
        open();
    }
    // Unchecked: index must be below the count given to the constructor.
    const BrowseFileItem& at(int index) const { return vm->filteredItems()[std::size_t(index)]; }
};

}  // namespace

TEST(BrowseViewModelViewerTest, SubsetEntryAndGridReturn) {
    Viewer v;
    v.vm->selectItem(v.at(1), false, false);
    v.vm->selectItem(v.at(3), false, true);
    v.vm->selectItem(v.at(4), false, true);
    v.vm->setFocusedURL(v.at(0).url);  // not among them: the first of them
    v.vm->toggleGridAndViewer();
    EXPECT_EQ(v.vm->displayMode(), BrowseDisplayMode::viewer);
    EXPECT_EQ(v.focusedName(), "b.png");
    EXPECT_TRUE(v.vm->isViewingSubset());
    EXPECT_TRUE(v.vm->hasExplicitViewerPicks());
    EXPECT_EQ(v.vm->selectedURLs().size(), 3);
    // Steps count within the subset b, d, e, so one step from b.png skips c.png.
    v.vm->navigateByOffset(1, false);
    EXPECT_EQ(v.focusedName(), "d.png");
    // Five steps from d.png run past the subset; without the wrap flag they stop at its last file.
    v.vm->navigateByOffset(5, false);
    EXPECT_EQ(v.focusedName(), "e.png");
    // Going back drops the subset but hands its three files to the grid as a multi-selection.
    v.vm->toggleGridAndViewer();
    EXPECT_EQ(v.vm->displayMode(), BrowseDisplayMode::grid);
    EXPECT_TRUE(v.vm->isGridMultiSelectActive());  // the picks became the grid's selection
    EXPECT_EQ(v.vm->selectedURLs().size(), 3);
    EXPECT_FALSE(v.vm->subsetURLs());

    // An explicit item never enters a subset.
    v.vm->enterViewer(v.at(2));
    EXPECT_FALSE(v.vm->subsetURLs());
    EXPECT_EQ(v.selectedNames(), QStringList{"c.png"});
    v.vm->exitViewerToGrid();
    EXPECT_FALSE(v.vm->isGridMultiSelectActive());
    EXPECT_EQ(v.selectedNames(), QStringList{"c.png"});
}

TEST(BrowseViewModelViewerTest, FullScreenRemembersWhereItCameFrom) {
    Viewer v;
    v.vm->enterViewer(v.at(1));
    ASSERT_TRUE(v.waitLoaded());
    // QImage::cacheKey() identifies the image contents, so an equal key later proves that the same
    // image is still shown, where an equal size would not.
    const qint64 shown = v.vm->viewerImage()->cacheKey();
    // A load resets the turns to 0, so a turn made beforehand also shows that full screen starts
    // no load.
    v.vm->rotateViewerRight90();
    v.vm->toggleFullscreen();
    EXPECT_TRUE(v.vm->isFullscreenPresented());
    EXPECT_EQ(v.vm->viewerImage()->cacheKey(), shown);  // carried over, not reloaded
    EXPECT_EQ(v.vm->viewerQuarterTurns(), 1);
    v.vm->toggleFullscreen();
    EXPECT_EQ(v.vm->displayMode(), BrowseDisplayMode::viewer);

    v.vm->exitViewerToGrid();
    v.vm->selectItem(v.at(2), false, false);
    // Entered from the grid this time, so leaving must end there and not in the viewer.
    v.vm->enterFullscreen();
    EXPECT_EQ(v.vm->returnModeBeforeFullscreen(), BrowseDisplayMode::grid);
    // The step from c.png to d.png in full screen carries over to the grid's selection.
    v.vm->navigateByOffset(1, false);
    v.vm->exitFullscreen();
    EXPECT_EQ(v.vm->displayMode(), BrowseDisplayMode::grid);
    EXPECT_EQ(v.selectedNames(), QStringList{"d.png"});
}

TEST(BrowseViewModelViewerTest, NavigationAtTheEnds) {
    Viewer v(3);
    v.vm->enterViewer(v.at(2));
    ASSERT_TRUE(v.waitLoaded());
    const qint64 shown = v.vm->viewerImage()->cacheKey();
    // c.png is the last of three and the wrap flag is off, so this step must change nothing.
    v.vm->navigateByOffset(1, false);
    EXPECT_EQ(v.vm->viewerImage()->cacheKey(), shown);  // no reload at the end
    // With the wrap flag, row 2 + 1 becomes row 0.
    v.vm->navigateByOffset(1, true);
    EXPECT_EQ(v.focusedName(), "a.png");
    v.vm->jumpToLast();
    EXPECT_EQ(v.focusedName(), "c.png");

    // In the grid with multi-select on only the focus moves.
    v.vm->exitViewerToGrid();
    v.vm->selectAll();
    v.vm->navigateByOffset(-1, false);
    EXPECT_EQ(v.focusedName(), "b.png");
    EXPECT_EQ(v.vm->selectedURLs().size(), 3);
}

TEST(BrowseViewModelViewerTest, LoadingShowsTheCacheAtOnceAndNeverAStaleResult) {
    Viewer v;
    const BrowseFileItem c = v.at(2);
    // 7 × 7 matches no file on disk, so seeing that size proves the picture came from the cache.
    // The pixels are left unset because only the size is read.
    BrowseImageCache::shared().storeViewerImage(QImage(7, 7, QImage::Format_RGBA8888_Premultiplied), c.cacheKey());
    v.vm->enterViewer(c);
    EXPECT_FALSE(v.vm->isLoadingViewerImage());
    EXPECT_EQ(v.vm->focusedItemDimensions(), QSize(7, 7));

    // A miss shows the grid thumbnail while decoding, but sizes never come from it.
    const BrowseFileItem a = v.at(0);
    BrowseImageCache::shared().storeThumbnail(QImage(3, 6, QImage::Format_RGBA8888_Premultiplied), a.cacheKey());
    v.vm->enterViewer(a);
    // The thumbnail is on the stage only while the decode is pending, so its checks are skipped if
    // the picture is already there.
    if (v.vm->isLoadingViewerImage()) {
        EXPECT_EQ(v.vm->viewerImage()->size(), QSize(3, 6));
        EXPECT_FALSE(v.vm->liveDisplayDimensions());
    }
    // A late result for a.png would be 10 × 20; the 11 × 20 expected below shows that it never
    // replaces b.png.
    v.vm->navigateByOffset(1, false);  // before a decodes
    ASSERT_TRUE(v.waitLoaded());
    EXPECT_EQ(v.focusedName(), "b.png");
    EXPECT_EQ(v.vm->viewerImage()->size(), QSize(11, 20));
    // The finished decode is also kept under the item's own key.
    EXPECT_TRUE(BrowseImageCache::shared().viewerImage(v.at(1).cacheKey()));

    // Every load resets rotation, selection and zoom.
    v.vm->rotateViewerLeft90();
    v.vm->setViewerSelectionRect(QRectF(0, 0, 0.5, 0.5));
    v.vm->zoomIn();
    v.vm->navigateByOffset(1, false);
    // Read without waiting: the reset belongs to the start of the load, not to the arrival of the
    // picture.
    EXPECT_EQ(v.vm->viewerQuarterTurns(), 0);
    EXPECT_FALSE(v.vm->viewerSelectionRect());
    EXPECT_TRUE(v.vm->isFitToWindow());
    EXPECT_EQ(v.vm->zoomScale(), 1);
}

TEST(BrowseViewModelViewerTest, PreloadVisitsTheNearestNeighbours) {
    Viewer v;
    v.vm->enterViewer(v.at(0));
    const auto cached = [&](int i) { return BrowseImageCache::shared().viewerImage(v.at(i).cacheKey()).has_value(); };
    // The preload runs in the background after a.png is entered, so its two nearest neighbours
    // have to be waited for.
    ASSERT_TRUE(BrowseHarness::waitFor([&] { return cached(1) && cached(2); }));
    ASSERT_TRUE(v.waitLoaded());
    EXPECT_TRUE(cached(0));
    // Rows 3 and 4 lie beyond the reach of the preload from row 0.
    EXPECT_FALSE(cached(3));
    EXPECT_FALSE(cached(4));
}

TEST(BrowseViewModelViewerTest, PdfPagesAndErrors) {
    BrowseHarness h;
    write(h.folder() + "/doc.pdf", fixtures::pdfDocument(std::vector<fixtures::PdfPage>(3)));
    // The suffix makes it an item of the folder, while the text inside makes the decode fail.
    write(h.folder() + "/broken.png", "not a picture");
    write(h.folder() + "/broken.ktx2", "not a texture");
    h.open();
    h.vm->enterViewer(h.item("doc.pdf"));
    // The page count is known only once the first load has landed.
    EXPECT_EQ(h.vm->pdfPageCount(), 0);
    h.vm->turnPDFPage(1);  // ignored while the count is unknown
    EXPECT_EQ(h.vm->pdfPageNumber(), 1);
    ASSERT_TRUE(h.waitLoaded());
    EXPECT_EQ(h.vm->pdfPageCount(), 3);
    // Page 1 - 1 would be 0, so the page stays at 1.
    h.vm->turnPDFPage(-1);
    EXPECT_EQ(h.vm->pdfPageNumber(), 1);
    // 1 + 2 = 3, the last page. A page turn loads again, hence the second wait.
    h.vm->turnPDFPage(2);
    ASSERT_TRUE(h.waitLoaded());
    EXPECT_EQ(h.vm->pdfPageNumber(), 3);
    EXPECT_EQ(h.vm->pdfPageCount(), 3);
    // Page 3 + 1 is past the count and is ignored.
    h.vm->turnPDFPage(1);
    EXPECT_EQ(h.vm->pdfPageNumber(), 3);
    h.vm->exitViewerToGrid();  // back to the cover
    EXPECT_EQ(h.vm->pdfPageNumber(), 1);
    EXPECT_EQ(h.vm->pdfPageCount(), 0);
    EXPECT_FALSE(h.vm->viewerImage());

    const std::pair<QString, QString> errors[] = {
        {"broken.png", "Can't read the image"},
        {"broken.ktx2", "This texture can't be decoded. The file may be damaged or use an unsupported encoding."},
    };
    // The viewer isn't left between the two files, so the second message must also replace the
    // first. A failed load still counts as finished for waitLoaded(): it leaves no image, only the
    // error text.
    for (const auto& [file, message] : errors) {
        h.vm->enterViewer(h.item(file));
        ASSERT_TRUE(h.waitLoaded());
        EXPECT_FALSE(h.vm->viewerImage());
        EXPECT_EQ(h.vm->viewerReadError(), message);
    }
}

TEST(BrowseViewModelViewerTest, AnimatedGifArrivesAfterTheStill) {
    BrowseHarness h;
    write(h.folder() + "/a.gif", animatedGif({5, 5, 5}));
    h.open();
    h.vm->enterViewer(h.item("a.gif"));
    ASSERT_TRUE(h.waitLoaded());
    ASSERT_TRUE(h.vm->viewerAnimatedImage());
    // One frame for each entry passed to animatedGif().
    EXPECT_EQ(h.vm->viewerAnimatedImage()->frames.size(), 3u);
    // Leaving the viewer drops the frames, though the still stays cached.
    h.vm->exitViewerToGrid();
    EXPECT_FALSE(h.vm->viewerAnimatedImage());
    h.vm->enterViewer(h.item("a.gif"));  // a cache hit: only the frames task
    EXPECT_FALSE(h.vm->isLoadingViewerImage());
    // The still is a cache hit and the loading flag is already false, so only the frames
    // themselves can tell when they have arrived.
    ASSERT_TRUE(BrowseHarness::waitFor([&] { return h.vm->viewerAnimatedImage() != nullptr; }));
}

TEST(BrowseViewModelViewerTest, ViewerZoom) {
    Viewer v;
    v.vm->enterViewer(v.at(0));
    // A start close to a step counts as being on it: 0.997 is taken as 1 and zooms in to 1.25, not
    // to 1, and 1.003 zooms out to 0.9, not to 1. The last two rows are the limits, 6 and 0.1,
    // where a further step changes nothing.
    const std::tuple<double, bool, double> ladder[] = {
        // start scale (fitted), zoom in?, result
        {0.997, true, 1.25},
        {1.003, false, 0.9},
        {6, true, 6},
        {0.1, false, 0.1},
    };
    for (const auto& [start, in, result] : ladder) {
        // Back to fitted in each round, so that the step starts from the fitted scale and not from
        // the previous row's result.
        v.vm->setIsFitToWindow(true);
        v.vm->setFittedScale(start);
        in ? v.vm->zoomIn() : v.vm->zoomOut();
        EXPECT_EQ(v.vm->zoomScale(), result) << start;
        EXPECT_FALSE(v.vm->isFitToWindow());
    }
    v.vm->setIsFitToWindow(true);
    v.vm->toggleActualSizeOrFit();
    EXPECT_TRUE(v.vm->isActualSizeMode());
    v.vm->toggleActualSizeOrFit();
    EXPECT_TRUE(v.vm->isFitToWindow());
    // From a free zoom such as 2.5 the toggle goes to 100 % first; only from 100 % does it go to
    // fitted.
    v.vm->setIsFitToWindow(false);
    v.vm->setZoomScale(2.5);
    v.vm->toggleActualSizeOrFit();
    EXPECT_EQ(v.vm->zoomScale(), 1);
    EXPECT_FALSE(v.vm->isFitToWindow());
    // Zero and negative amounts are ignored, so the scale stays at 1.
    v.vm->applySmoothZoom(0);
    v.vm->applySmoothZoom(-2);
    EXPECT_EQ(v.vm->zoomScale(), 1);
    // Far beyond the range, so it is capped at the upper limit of 6.
    v.vm->applySmoothZoom(100);
    EXPECT_EQ(v.vm->zoomScale(), 6);

    v.vm->enterFullscreen();
    // Compared with a reading taken after entering, so the test doesn't rely on the token's
    // starting value.
    const int token = v.vm->fullscreenZoomActivityToken();
    v.vm->zoomIn();  // already at 6: still counts
    EXPECT_EQ(v.vm->fullscreenZoomActivityToken(), token + 1);
}

TEST(BrowseViewModelViewerTest, GridZoom) {
    BrowseHarness h;
    h.vm->zoomIn();  // no folder: nothing
    EXPECT_EQ(h.vm->thumbnailSize(), 168);
    h.pictures(1);
    h.open();
    // 290 lies less than a step below the limit, so zooming in lands on 300 exactly and then stays
    // there.
    h.vm->setThumbnailSize(290);
    h.vm->zoomIn();
    EXPECT_EQ(h.vm->thumbnailSize(), 300);
    h.vm->zoomIn();
    EXPECT_EQ(h.vm->thumbnailSize(), 300);
    EXPECT_FALSE(h.vm->showsFitToWindow());
    // In the grid the same toggle restores the default thumbnail size, which counts as scale 1.
    h.vm->toggleActualSizeOrFit();
    EXPECT_TRUE(h.vm->isGridDefaultZoom());
    EXPECT_DOUBLE_EQ(h.vm->effectiveZoomScale(), 1);
}

TEST(BrowseViewModelViewerTest, RotationModeAndNudge) {
    Viewer v;
    v.vm->rotateViewerRight90();  // grid: nothing
    EXPECT_EQ(v.vm->viewerQuarterTurns(), 0);
    v.vm->enterViewer(v.at(0));
    ASSERT_TRUE(v.waitLoaded());
    // Turns are kept in 0 to 3, so one left turn from 0 gives 3.
    v.vm->rotateViewerLeft90();
    EXPECT_EQ(v.vm->viewerQuarterTurns(), 3);
    EXPECT_EQ(v.vm->liveDisplayDimensions(), QSize(20, 10));  // turned
    // Four right turns go 3, 0, 1, 2, 3. The selection is set again in each round because every
    // single turn has to clear it.
    for (int i = 0; i < 4; ++i) {
        v.vm->setViewerSelectionRect(QRectF(0, 0, 0.5, 0.5));
        v.vm->rotateViewerRight90();
        EXPECT_FALSE(v.vm->viewerSelectionRect());
    }
    EXPECT_EQ(v.vm->viewerQuarterTurns(), 3);

    // Set again so that the mode switch has a selection to clear.
    v.vm->setViewerSelectionRect(QRectF(0, 0, 0.5, 0.5));
    v.vm->toggleViewerInteractionMode();
    EXPECT_EQ(v.vm->viewerInteractionMode(), BrowseViewerInteractionMode::panDrag);
    EXPECT_FALSE(v.vm->viewerSelectionRect());
    EXPECT_EQ(v.vm->toastMessage(), "Switched to: Pan Mode (V)");
    v.vm->toggleViewerInteractionMode();
    EXPECT_EQ(v.vm->toastMessage(), "Switched to: Selection Mode (V)");

    // 20 × 10 as shown (3 turns of 10 × 20); zoom 0.25 makes a plain step 4 pixels.
    v.vm->setIsFitToWindow(false);
    v.vm->setZoomScale(0.25);
    v.vm->setViewerSelectionRect(QRectF(0.5, 0, 0.25, 0.5));
    // 4 of 20 pixels is 0.2 of the width, so x goes from 0.5 to 0.7.
    v.vm->nudgeViewerSelection(1, 0, BrowseSelectionAdjustMode::translate, false, false);
    EXPECT_EQ(v.vm->viewerSelectionRect(), QRectF(0.7, 0, 0.25, 0.5));
    // 0.7 + 0.2 = 0.9 would push the right edge to 1.15, so x stops at 1 - 0.25 = 0.75 and the
    // size is kept.
    v.vm->nudgeViewerSelection(1, 0, BrowseSelectionAdjustMode::translate, false, false);
    EXPECT_EQ(v.vm->viewerSelectionRect(), QRectF(0.75, 0, 0.25, 0.5));  // stops at the edge
    // 10 × 10 pixels of the 20 × 10 shown, which makes the pixel sums below easy to follow.
    v.vm->setViewerSelectionRect(QRectF(0, 0, 0.5, 1));
    v.vm->nudgeViewerSelection(-1, -1, BrowseSelectionAdjustMode::resizeBottomRight, true, true);
    EXPECT_DOUBLE_EQ(v.vm->viewerSelectionRect()->width() * 20, 9);  // option: one pixel
    // Both sides are 9 pixels now. Even a plain step of 4 would leave 5, under the floor of
    // min(20, 10, 6) = 6, so both stop at 6.
    v.vm->nudgeViewerSelection(-1, -1, BrowseSelectionAdjustMode::resizeBottomRight, false, false, 100);
    EXPECT_DOUBLE_EQ(v.vm->viewerSelectionRect()->width() * 20, 6);  // never below min(W, H, 6)
    EXPECT_DOUBLE_EQ(v.vm->viewerSelectionRect()->height() * 10, 6);
}

TEST(BrowseViewModelViewerTest, Slideshow) {
    Viewer v(3);
    v.vm->selectItem(v.at(0), false, false);
    // The two selected files, a.png and c.png, become the subset that the slideshow runs through;
    // b.png must never appear.
    v.vm->selectItem(v.at(2), false, true);
    v.vm->setFocusedURL(v.at(0).url);
    v.vm->toggleSlideshow();
    EXPECT_EQ(v.vm->displayMode(), BrowseDisplayMode::viewer);
    EXPECT_EQ(v.vm->toastMessage(), "Slideshow playing (every 3 s)");
    EXPECT_EQ(v.focusedName(), "a.png");
    v.timers.advance(2999ms);
    EXPECT_EQ(v.focusedName(), "a.png");  // the first step waits a full interval
    v.timers.advance(1ms);
    EXPECT_EQ(v.focusedName(), "c.png");
    v.timers.advance(3000ms);
    EXPECT_EQ(v.focusedName(), "a.png");  // wraps inside the subset

    // A new interval starts afresh from the change.
    v.timers.advance(2000ms);
    // 2 of the 3 seconds have passed by now. If they counted towards the new interval, the step
    // would come after 3 more seconds, and the check at 4999 ms would fail.
    v.vm->setSlideshowInterval(5);
    v.timers.advance(4999ms);
    EXPECT_EQ(v.focusedName(), "a.png");
    v.timers.advance(1ms);
    EXPECT_EQ(v.focusedName(), "c.png");

    // Leaving the viewer also stops the slideshow.
    v.vm->exitViewerToGrid();
    EXPECT_FALSE(v.vm->isSlideshowPlaying());
    // Start and pause at once: a slideshow timer left running would raise the pending count to
    // three.
    v.vm->toggleSlideshow();
    v.vm->toggleSlideshow();
    EXPECT_EQ(v.vm->toastMessage(), "Slideshow paused");
    EXPECT_EQ(v.timers.pendingCount(), 2);  // only the two toasts' timers

    BrowseHarness empty;
    // The folder has to exist to be opened empty. With nothing to show, the toggle neither starts
    // nor raises a toast.
    QDir().mkpath(empty.folder());
    empty.open();
    empty.vm->toggleSlideshow();
    EXPECT_FALSE(empty.vm->isSlideshowPlaying());
    EXPECT_FALSE(empty.vm->toastMessage());
}

// A step onto the neighbour the preload is decoding takes that decode when it lands: the stage
// never waits for nothing, and never shows another picture meanwhile or after.
TEST(BrowseViewModelViewerTest, StepOntoAPictureBeingPreloadedShowsItWhenItLands) {
    BrowseHarness h;
    BrowseFixtures::writeImage(h.folder() + "/a.png", 40, 30);
    BrowseFixtures::writeImage(h.folder() + "/b.png", 4000, 3000);  // slow enough to step during its preload
    BrowseFixtures::writeImage(h.folder() + "/c.png", 50, 30);
    h.open();
    h.vm->enterViewer(h.item("a.png"));
    ASSERT_TRUE(h.waitLoaded());
    // b.png may still be decoding for the preload here. If the step didn't take over that decode,
    // the wait below could end without a picture.
    h.vm->navigateByOffset(1, false);
    ASSERT_TRUE(h.waitLoaded());
    ASSERT_TRUE(h.vm->viewerImage());
    EXPECT_EQ(h.vm->viewerPictureSize(), QSize(4000, 3000));
    EXPECT_EQ(h.vm->focusedItemDimensions(), QSize(4000, 3000));
    // Moving on before a preload lands leaves nothing of it on the stage.
    h.vm->navigateByOffset(1, false);
    ASSERT_TRUE(h.waitLoaded());
    // 50 × 30 belongs to c.png alone, so a late b.png would be noticed by its size.
    EXPECT_EQ(h.vm->viewerImage()->size(), QSize(50, 30));
}

namespace {

// Black and white pixels in turn: any scaled copy of it is grey, only the whole picture has them.
QImage checker(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, (x + y) % 2 ? 0xffffffff : 0xff000000);
    }
    return image;
}

// Every pixel as checker() made it (colour space tags aside).
bool isChecker(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != ((x + y) % 2 ? 0xffffffffu : 0xff000000u)) return false;
        }
    }
    return true;
}

}  // namespace

TEST(BrowseViewModelViewerTest, ALargePictureShowsAScreenSizeCopyFirstAndTheWholeOneOnceZoomedPastIt) {
    struct Case {
        const char* file;
        QSize stored;
        int orientation;  // EXIF; 0: none written
        QSize upright;
        QSize copy;
    };
    // The copy's longer side is the screen edge of 400 set below: 1600 × 1200 shrinks by 4 to 400
    // × 300. Orientation 6 is a quarter turn, so the stored 1600 × 1200 stands upright as 1200 ×
    // 1600 and its copy is 300 × 400.
    const Case cases[] = {
        {"wide.png", {1600, 1200}, 0, {1600, 1200}, {400, 300}},  // Qt's reader, scaled on read
        {"tall.jpg", {900, 1600}, 0, {900, 1600}, {225, 400}},    // libjpeg scales in the DCT
        {"turned.jpg", {1600, 1200}, 6, {1200, 1600}, {300, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        BrowseHarness h;
        const QString path = h.folder() + "/" + c.file;
        // QImage::save() doesn't create folders, so this has to come first.
        QDir().mkpath(h.folder());
        ASSERT_TRUE(checker(c.stored.width(), c.stored.height()).save(path, nullptr, 100));
        if (c.orientation)
            BrowseFixtures::writeExif(path, {}, {}, {{"Exif.Image.Orientation", {uint16_t(c.orientation)}}});
        // A small neighbour that sorts after each of the three files, for the step away and back.
        BrowseFixtures::writeImage(h.folder() + "/z.png", 20, 10);
        h.open();
        // Set before entering, because the load needs the edge to choose the size of the copy.
        h.vm->setViewerScreenEdge(400);
        const BrowseFileItem item = h.item(c.file);
        h.vm->enterViewer(item);
        ASSERT_TRUE(h.waitLoaded());
        ASSERT_TRUE(h.vm->viewerImage());
        EXPECT_EQ(h.vm->viewerImage()->size(), c.copy);
        // The full size is set only while a copy is on the stage, and the reported dimensions come
        // from it, not from the copy.
        EXPECT_EQ(h.vm->viewerFullSize(), c.upright);
        EXPECT_EQ(h.vm->liveDisplayDimensions(), c.upright);

        // Fitted, and zoomed no further than the copy reaches: the whole picture is never decoded.
        h.vm->setFittedScale(0.25);
        h.vm->setIsFitToWindow(false);
        // At 0.2 the longer side needs 1600 × 0.2 = 320 pixels, which the copy's 400 still cover.
        h.vm->setZoomScale(0.2);
        // Lets queued results be delivered, so a decode that had already finished would show up in
        // the cache check.
        QCoreApplication::processEvents();
        EXPECT_FALSE(BrowseImageCache::shared().viewerImage(item.cacheKey()));
        EXPECT_TRUE(h.vm->viewerFullSize());

        // 100 %: the whole picture replaces the copy on the stage.
        h.vm->setIsFitToWindow(true);
        h.vm->toggleActualSizeOrFit();
        // An empty full size is the sign that the whole picture has taken the copy's place.
        ASSERT_TRUE(BrowseHarness::waitFor([&] { return !h.vm->viewerFullSize(); }));
        EXPECT_EQ(h.vm->viewerImage()->size(), c.upright);
        EXPECT_EQ(h.vm->liveDisplayDimensions(), c.upright);
        // Only the PNG can be compared pixel by pixel, since JPEG is lossy even at quality 100.
        if (!c.orientation && QByteArray(c.file).endsWith(".png")) {
            EXPECT_TRUE(isChecker(*h.vm->viewerImage()));
        }

        // A step away and back shows the cached copy at once; the zoom starts fitted again.
        h.vm->navigateByOffset(1, false);
        ASSERT_TRUE(h.waitLoaded());
        h.vm->navigateByOffset(-1, false);
        // Not waited for: the copy must be there as soon as the call returns, although the whole
        // picture was on the stage before the step.
        EXPECT_FALSE(h.vm->isLoadingViewerImage());
        EXPECT_EQ(h.vm->viewerImage()->size(), c.copy);
        EXPECT_EQ(h.vm->viewerFullSize(), c.upright);

        // Copy and export use every pixel of the whole picture, decoded for them when not kept.
        BrowseImageCache::shared().viewerCache().clear();
        const std::optional<QImage> output = h.vm->currentOutputImage();
        ASSERT_TRUE(output);
        EXPECT_EQ(output->size(), c.upright);
        if (!c.orientation && QByteArray(c.file).endsWith(".png")) {
            EXPECT_TRUE(isChecker(*output));
        }
    }
}
