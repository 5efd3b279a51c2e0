/*
 * Gives commands to the application state and checks that they act on the browser, from opening a
 * folder to copying, zooming, exporting and sending to the editor. Each test builds its own App,
 * with two small pictures in a temporary folder, and passes their URLs to the state. Listing,
 * viewer loading and drawing an output finish later, so they are waited for before their results
 * are read.
 */
#include "State/Browse/BrowseViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"

#include "support/BrowseFixtures.h"
#include "support/fakes/FakeClipboard.h"
#include "support/ImageLoads.h"
#include "support/HangFence.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include "support/OutputWaits.h"

#include <gtest/gtest.h>

namespace {

struct App {
    QTemporaryDir dir;
    FakeClipboard* clipboard = new FakeClipboard;
    // The state owns the clipboard through the unique_ptr, and the raw pointer stays behind for
    // the tests to read. Members are initialised in the order declared, so clipboard must stand
    // above state, and state above browse.
    KorvaneAppState state{false, std::unique_ptr<Clipboard>(clipboard)};
    BrowseViewModel& browse = state.browseVM();

    App() {
        BrowseFixtures::writeImage(dir.filePath("pics/holiday.png"), 30, 20);
        BrowseFixtures::writeImage(dir.filePath("pics/other.png"), 10, 10);
    }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }
    // Folders are listed off the main thread.
    void waitListed() {
        // When time runs out the wait returns without failing, so a hang shows up in the checks
        // that follow.
        const QDeadlineTimer deadline(hangFence(30000));
        while (browse.isListingFolder() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    void waitLoaded() {
        const QDeadlineTimer deadline(hangFence(30000));
        while (browse.isLoadingViewerImage() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

}  // namespace

TEST(KorvaneAppStateBrowseTest, IncomingFolderAndFileOpenTheBrowser) {
    App app;
    app.state.setMode(AppMode::collage);
    // The slash at the end is not kept: the browser reports the folder as pics.
    app.state.handleIncomingURLs({app.url("pics/")});
    app.waitListed();
    EXPECT_EQ(app.state.mode(), AppMode::browse);
    EXPECT_EQ(app.browse.currentDirectoryURL(), app.url("pics"));
    EXPECT_EQ(app.browse.displayMode(), BrowseDisplayMode::grid);

    app.state.setMode(AppMode::editor);
    app.state.handleIncomingURLs({app.url("pics/other.png")});
    app.waitListed();
    EXPECT_EQ(app.state.mode(), AppMode::browse);
    EXPECT_EQ(app.browse.displayMode(), BrowseDisplayMode::viewer);
    EXPECT_EQ(app.browse.focusedURL(), app.url("pics/other.png"));

    // A path that is gone: the browser opens its folder and shows what it can.
    app.state.handleIncomingURLs({app.url("pics/gone.png")});
    app.waitListed();
    EXPECT_EQ(app.browse.displayMode(), BrowseDisplayMode::grid);
    EXPECT_EQ(app.browse.currentDirectoryURL(), app.url("pics"));
}

TEST(KorvaneAppStateBrowseTest, CommandsReachTheBrowser) {
    App app;
    EXPECT_FALSE(app.state.canExportCurrentMode());
    EXPECT_FALSE(app.state.canZoomCurrentMode());
    app.state.handleIncomingURLs({app.url("pics")});
    app.waitListed();
    EXPECT_TRUE(app.state.canExportCurrentMode());
    EXPECT_TRUE(app.state.canZoomCurrentMode());
    // In the grid the bounds are fractions of 168, about 0.60 and 1.79, and zooming changes the
    // thumbnail size. The viewer has its own bounds, checked further down.
    EXPECT_EQ(app.state.currentModeZoomBounds(), std::pair(100.0 / 168, 300.0 / 168));
    EXPECT_EQ(app.state.defaultExportDirectoryForCurrentMode(), app.dir.filePath("pics"));

    app.state.zoomInCurrentMode();
    EXPECT_EQ(app.browse.thumbnailSize(), 192);
    app.state.toggleActualSizeOrFitCurrentMode();
    EXPECT_TRUE(app.state.currentModeIsActualSize());
    EXPECT_FALSE(app.state.currentModeIsFitToWindow());

    app.state.performEditCopy();
    // Nothing was selected by the test, yet the copy is holiday.png at 30 × 20. The output job has
    // to end before the clipboard is read.
    ASSERT_TRUE(waitForOutput(app.browse.outputJob()));
    ASSERT_EQ(app.clipboard->written.size(), 1);
    EXPECT_EQ(app.clipboard->written[0].size(), QSize(30, 20));

    app.browse.clearSelection();
    app.state.performEditSelectAll();
    EXPECT_EQ(app.browse.selectedURLs().size(), 2);

    const auto output = drawnOutput(app.state);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->name, "holiday.png");

    app.browse.enterViewer(app.browse.focusedItem());
    app.waitLoaded();
    EXPECT_EQ(app.state.currentModeZoomBounds(), std::pair(0.1, 6.0));
    EXPECT_EQ(app.state.currentModeDimensions(), QSize(30, 20));
    // The rectangle is in fractions of the picture: half of 30 × 20 gives 15 × 10. The output's
    // name takes _crop before its suffix.
    app.browse.setViewerSelectionRect(QRectF(0, 0, 0.5, 0.5));
    EXPECT_EQ(app.state.currentModeDimensions(), QSize(15, 10));
    EXPECT_EQ(drawnOutput(app.state)->name, "holiday_crop.png");

    app.browse.enterFullscreen();
    // Export leaves full screen for the viewer and keeps the selection.
    app.state.presentStandardExport();
    EXPECT_FALSE(app.browse.isFullscreenPresented());
    EXPECT_EQ(app.browse.displayMode(), BrowseDisplayMode::viewer);
    EXPECT_EQ(app.browse.viewerSelectionRect(), QRectF(0, 0, 0.5, 0.5));
    EXPECT_TRUE(app.state.isShowingExportSheet());
}

TEST(KorvaneAppStateBrowseTest, SendingToTheEditor) {
    App app;
    app.state.sendBrowseSelectionToEditor();  // nothing focused: nothing
    EXPECT_EQ(app.state.mode(), AppMode::browse);
    app.state.handleIncomingURLs({app.url("pics")});
    app.waitListed();
    app.state.sendBrowseSelectionToEditor();
    EXPECT_EQ(app.state.mode(), AppMode::editor);
    // The mode has already changed, but the editor reads the file through its own loader, so the
    // document is looked at after this wait.
    ASSERT_TRUE(waitForImages(app.state.editorVM().imageLoader()));
    ASSERT_TRUE(app.state.editorVM().document());
    EXPECT_EQ(app.state.editorVM().document()->sourceURL, app.url("pics/holiday.png"));  // the file itself

    app.state.setMode(AppMode::browse);
    app.browse.enterFullscreen();
    app.waitLoaded();
    app.browse.setViewerSelectionRect(QRectF(0, 0, 0.5, 0.5));
    // With a part selected, the crop comes from the browser's output job and not from a file, so
    // the document has a name but no source URL.
    app.state.sendBrowseSelectionToEditor();
    ASSERT_TRUE(waitForOutput(app.browse.outputJob()));
    EXPECT_FALSE(app.browse.isFullscreenPresented());
    const auto& document = app.state.editorVM().document();
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->sourceURL);
    EXPECT_EQ(document->displayName(), "holiday_crop.png");
    EXPECT_EQ(app.state.editorVM().toastMessage(), "Sent the selection (15 × 10) to the editor");
}
