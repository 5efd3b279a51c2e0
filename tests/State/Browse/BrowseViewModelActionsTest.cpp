/*
 * Drives the model's actions on pictures: moving to the Trash, revealing, recognising text,
 * copying, and producing the turned and cropped output image. The deletion tests use
 * TrashingHarness, which removes files from the temporary folder and records them; the others use
 * the plain harness with its fake clipboard and recogniser. Most checks read the toast together
 * with the lists or the fakes' records, so message and effect must agree. Recognition and picture
 * copies finish later, so those tests wait before they look.
 */
#include "State/Browse/BrowseTestSupport.h"

#include "support/OutputWaits.h"

#include <gtest/gtest.h>

using namespace BrowseFixtures;

namespace {

// Trash moves recorded instead of done; `failAt` makes the move of that file fail.
struct TrashingHarness : BrowseHarness {
    QList<QUrl> trashed;
    std::optional<QString> failAt;

    // The base constructor has already made a model, which is replaced here by one whose
    // environment has moveToTrash. Calling make() on this harness would bring back a model without
    // it.
    TrashingHarness() {
        BrowseEnvironment environment;
        environment.settings = settings;
        environment.clipboard = &clipboard;
        environment.recognizer = &recognizer;
        environment.timers = &timers;
        environment.moveToTrash =
            [this](const QList<QUrl>& urls) -> std::expected<std::vector<QUrl>, BrowseTrashFailure> {
            std::vector<QUrl> moved;
            for (const QUrl& url : urls) {
                // Files that are already gone are skipped without an error, so the result counts
                // real moves.
                if (!QFile::exists(url.toLocalFile())) continue;
                // The failure carries the files moved before it, so that the model can drop those
                // from its lists. Files after the failing one are not tried.
                if (failAt && url.fileName() == *failAt)
                    return std::unexpected(BrowseTrashFailure{url, "refused", moved});
                QFile::remove(url.toLocalFile());
                trashed << url;
                moved.push_back(url);
            }
            return moved;
        };
        vm = std::make_unique<BrowseViewModel>(std::move(environment));
        pictures(6);
        open();
    }
};

}  // namespace

TEST(BrowseViewModelActionsTest, SmallDeletesAreImmediateBulkOnesWait) {
    TrashingHarness h;
    h.vm->selectAll();
    h.vm->requestDeleteSelected();
    // Six files are parked as pending and stay on disk until confirmed; the two deleted further
    // down go at once. The exact limit between the two is not pinned here.
    ASSERT_TRUE(h.vm->pendingBulkDeleteURLs());
    EXPECT_EQ(h.vm->pendingBulkDeleteURLs()->size(), 6);
    EXPECT_TRUE(h.trashed.isEmpty());
    h.vm->cancelPendingBulkDelete();
    EXPECT_FALSE(h.vm->pendingBulkDeleteURLs());

    h.vm->clearSelection();
    // The last argument adds to the selection; without it the second click would replace the
    // first.
    for (const char* name : {"b.png", "c.png"}) h.vm->selectItem(h.item(name), false, true);
    h.vm->requestDeleteSelected();
    EXPECT_EQ(h.trashed.size(), 2);
    EXPECT_EQ(h.vm->toastMessage(), "Moved 2 images to the Trash");
    EXPECT_EQ(h.vm->filteredItems().size(), 4u);
    // The selection may be empty or hold another picture after the delete, but it must not keep a
    // file that is gone.
    EXPECT_TRUE(h.vm->selectedURLs().isEmpty() || !h.vm->selectedURLs().contains(h.url("b.png")));

    h.vm->selectAll();
    h.vm->requestDeleteSelected();
    h.vm->confirmPendingBulkDelete();
    EXPECT_TRUE(h.vm->filteredItems().empty());
}

TEST(BrowseViewModelActionsTest, DeleteInTheViewerTakesTheShownPictureAndRefocuses) {
    TrashingHarness h;
    h.vm->enterViewer(h.item("f.png"));
    h.vm->togglePickFocusedItem();
    EXPECT_EQ(h.vm->performDeleteToTrash({h.url("f.png")}), 1);
    EXPECT_EQ(h.vm->toastMessage(), "Moved “f.png” to the Trash");
    EXPECT_EQ(h.focusedName(), "e.png");  // the last one deleted: the new last
    // An offset beyond the start stops at the first picture: ten back from e.png is a.png.
    // Deleting that one leaves b.png in its place.
    h.vm->navigateByOffset(-10, false);
    h.vm->requestDeleteSelected();
    EXPECT_EQ(h.focusedName(), "b.png");  // the one that followed
    EXPECT_EQ(h.trashed.size(), 2);

    // Vanished already: nothing, no message.
    QFile::remove(h.folder() + "/c.png");
    // A known text is put up first, so that the last check can tell "no new message" from a
    // message that was cleared.
    h.vm->showToast("before");
    EXPECT_EQ(h.vm->performDeleteToTrash({h.url("c.png")}), 0);
    EXPECT_EQ(h.vm->toastMessage(), "before");
}

TEST(BrowseViewModelActionsTest, DeletingTheOnlyPictureLeavesFullScreen) {
    TrashingHarness h;
    // The filter leaves one picture in the list though five others stay in the folder. What ends
    // full screen is the shown list running empty, not the folder.
    h.vm->setSearchQuery("a.png");
    h.vm->enterFullscreen();
    h.vm->requestDeleteSelected();
    EXPECT_FALSE(h.vm->isFullscreenPresented());
    EXPECT_EQ(h.vm->displayMode(), BrowseDisplayMode::grid);
}

TEST(BrowseViewModelActionsTest, PartialTrashFailureRemovesWhatMovedAndSaysWhatFailed) {
    TrashingHarness h;
    // a.png and b.png move, c.png is refused and d.png is not attempted, so four of the six
    // pictures remain listed.
    h.failAt = "c.png";
    h.vm->clearSelection();
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) h.vm->selectItem(h.item(name), false, true);
    h.vm->requestDeleteSelected();
    EXPECT_EQ(h.vm->toastMessage(), "Couldn't move to the Trash: c.png: refused");
    EXPECT_EQ(h.vm->filteredItems().size(), 4u);  // a and b left the lists
    EXPECT_FALSE(h.vm->selectedURLs().contains(h.url("a.png")));
    EXPECT_TRUE(QFile::exists(h.folder() + "/c.png"));
    EXPECT_TRUE(QFile::exists(h.folder() + "/d.png"));
}

TEST(BrowseViewModelActionsTest, RevealNamesTheSelectionOrTheFolder) {
    BrowseHarness h;
    h.pictures(2);
    h.open();
    // Opening the folder selected a.png, so that file is revealed. The search below matches
    // nothing and empties the selection, which makes the second call fall back to the folder.
    h.vm->revealSelectedInFinder();
    h.vm->setSearchQuery("nothing");
    h.vm->revealSelectedInFinder();
    ASSERT_EQ(h.revealed.size(), 2);
    EXPECT_EQ(h.revealed[0], QList<QUrl>{h.url("a.png")});
    EXPECT_EQ(h.revealed[1], QList<QUrl>{QUrl::fromLocalFile(h.folder())});
}

TEST(BrowseViewModelActionsTest, TextRecognitionCopiesOnce) {
    BrowseHarness h;
    h.pictures(1);
    h.open();
    h.vm->performViewerOCR();  // the grid: nothing
    EXPECT_TRUE(h.recognizer.images().isEmpty());
    h.vm->enterViewer();
    h.recognizer.setResult(FakeTextRecognizer::textOf({"你好", "ok"}));
    h.vm->performViewerOCR();
    h.vm->performViewerOCR();  // ignored while the first runs
    ASSERT_TRUE(BrowseHarness::waitFor([&] { return !h.vm->isPerformingViewerOCR(); }));
    EXPECT_EQ(h.recognizer.images().size(), 1);
    EXPECT_EQ(h.clipboard.writtenTexts, QStringList{"你好\nok"});
    // The two lines are joined by a line break, and that counts: 2 + 1 + 2 = 5 characters.
    EXPECT_EQ(h.vm->toastMessage(), "Copied the recognised text (5 characters)");

    // An empty result is reported but must not overwrite the clipboard, so the number of written
    // texts stays at 1.
    h.recognizer.setResult(RecognizedText{});
    h.vm->performViewerOCR();
    ASSERT_TRUE(BrowseHarness::waitFor([&] { return !h.vm->isPerformingViewerOCR(); }));
    EXPECT_EQ(h.vm->toastMessage(), "No text recognised");
    EXPECT_EQ(h.clipboard.writtenTexts.size(), 1);
}

TEST(BrowseViewModelActionsTest, CopyReportsWhatTheClipboardTook) {
    BrowseHarness h;
    BrowseFixtures::writeImage(h.folder() + "/wide.png", 400, 200);
    h.open();
    h.vm->copyFocusedToClipboard();
    // The copy runs as a job, and the toast is set by its outcome, so it can be read only after
    // the job has ended.
    ASSERT_TRUE(waitForOutput(h.vm->outputJob()));
    EXPECT_EQ(h.vm->toastMessage(), "Copied wide.png to the clipboard");
    ASSERT_EQ(h.clipboard.written.size(), 1);
    EXPECT_EQ(h.clipboard.written[0].size(), QSize(400, 200));

    h.vm->enterViewer();
    ASSERT_TRUE(h.waitLoaded());
    // The rectangle is in fractions of the picture: 0.3 × 400 = 120 and 0.4 × 200 = 80 pixels.
    h.vm->setViewerSelectionRect(QRectF(0, 0, 0.3, 0.4));
    h.vm->copyFocusedToClipboard();
    ASSERT_TRUE(waitForOutput(h.vm->outputJob()));
    EXPECT_EQ(h.vm->toastMessage(), "Copied the selection (120 × 80) to the clipboard");
    h.vm->copyStageText("picked line");  // text picked on the stage goes the same way
    EXPECT_EQ(h.vm->toastMessage(), "Text copied");
    EXPECT_EQ(h.clipboard.writtenTexts, QStringList{"picked line"});

    h.clipboard.refusesWrites = true;
    h.vm->copyFocusedToClipboard();
    ASSERT_TRUE(waitForOutput(h.vm->outputJob()));
    EXPECT_EQ(h.vm->toastMessage(), "Couldn't write to the clipboard");
    // The toast already holds the expected text from the failed picture copy. Clearing it makes
    // sure that the text copy sets it again.
    h.vm->setToastMessage(std::nullopt);
    h.vm->copyStageText("again");
    EXPECT_EQ(h.vm->toastMessage(), "Couldn't write to the clipboard");
}

TEST(BrowseViewModelActionsTest, OutputImageTurnsAndCropsOnlyInTheViewer) {
    BrowseHarness h;
    // Left half red, right half blue: 40 × 20.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 20; ++y) {
        for (int x = 20; x < 40; ++x) picture.setPixelColor(x, y, Qt::blue);
    }
    QDir().mkpath(h.folder());
    picture.save(h.folder() + "/p.png");
    h.open();
    // A turn and a selection are set while still in the grid, where the output must stay the full
    // 40 × 20.
    h.vm->setViewerQuarterTurns(1);
    h.vm->setViewerSelectionRect(QRectF(0, 0, 0.5, 1));
    EXPECT_EQ(h.vm->currentOutputImage()->size(), QSize(40, 20));  // the grid never turns or crops

    h.vm->enterViewer();
    ASSERT_TRUE(h.waitLoaded());
    h.vm->rotateViewerRight90();  // 20 × 40 as shown, red on top
    // The selection applies to the picture as turned, so the lower half is the blue one, 20 × 20.
    // The turn set in the grid does not carry over: two turns would show 40 × 20 and crop to 40 ×
    // 10.
    h.vm->setViewerSelectionRect(QRectF(0, 0.5, 1, 0.5));
    const auto output = h.vm->currentOutputImage();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->size(), QSize(20, 20));
    EXPECT_EQ(output->pixelColor(10, 10), QColor(Qt::blue));
    // The size shown and the size for export must match the image that is really produced.
    EXPECT_EQ(h.vm->liveDisplayDimensions(), QSize(20, 20));
    EXPECT_EQ(h.vm->exportDimensions(), QSize(20, 20));

    // An edge selection never yields a zero-width crop.
    EXPECT_EQ(BrowseViewModel::selectionPixelRect(40, 20, QRectF(0.99, 0, 0.5, 1)), QRect(39, 0, 1, 20));
    // The selection above starts at 0.99 × 40 = 39.6, so at column 39, and is cut to the one
    // column left. An image without width has no column to keep, so here the result is empty.
    EXPECT_EQ(BrowseViewModel::selectionPixelRect(0, 20, QRectF(0, 0, 1, 1)), QRect(0, 0, 0, 0));
}
