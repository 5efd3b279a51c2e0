/*
 * Builds the whole browse page over a view model with fakes and checks how the page follows it. A
 * test sets the folder, mode, picture or zoom on the view model, then reads which parts are shown,
 * where they sit and how many display copies the stage has made. Painting is forced with repaint()
 * or grab() where copies are counted, and work that finishes later is awaited with a deadline. The
 * trash and drop tests use real files in a temporary home.
 */
#include "Views/Browse/BrowseWorkspaceView.h"

#include "Engine/Browse/BrowseImageCache.h"
#include "Views/Browse/BrowseGridView.h"
#include "Views/Browse/BrowseInfoHUDView.h"
#include "Views/Browse/BrowseQuickStartView.h"
#include "Views/Browse/BrowseSidebarView.h"
#include "Views/Browse/BrowseStageImageView.h"
#include "Views/Browse/BrowseTopControlBar.h"
#include "Views/Browse/BrowseViewerStageView.h"
#include "Views/Common/DropHighlightView.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioCanvasShadowBackdrop.h"
#include "Views/Common/StudioZoomPanCanvas.h"
#include "Views/Common/ImageMarqueeOverlayView.h"
#include "Views/Common/ToastBannerView.h"

#include "Views/Browse/BrowseViewFixture.h"
#include "support/TempDir.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The page refers to the view model in the base and is destroyed before it, because derived
// members go first.
struct PageFixture : BrowseViewFixture {
    std::unique_ptr<BrowseWorkspaceView> page;
    PageFixture() {
        // Answers as if the user had cancelled, so that no folder dialog can open and block a
        // test.
        vm->openPanel = [](const std::optional<QUrl>&) { return std::optional<QUrl>(); };
        page = std::make_unique<BrowseWorkspaceView>(*vm, BrowseWorkspaceView::Actions{}, nullptr);
        page->resize(1100, 700);
        page->show();
        QApplication::processEvents();
    }
    // Tells whether the widget would be visible with the page shown. A hidden parent between the
    // two counts as hidden, and whether the page itself is on screen plays no part.
    bool shows(const QWidget* widget) const { return widget->isVisibleTo(page.get()); }
};

void writePicture(const QString& path, QColor colour) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(image.save(path));
}

// Red on the left half, blue on the right.
QImage redAndBlue(int width, int height) {
    QImage picture(width, height, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::blue);
    // The temporary painter ends with this statement, so the picture is no longer being painted on
    // when it is returned. At 3000 wide, columns 0 to 1499 become red.
    QPainter(&picture).fillRect(0, 0, width / 2, height, Qt::red);
    return picture;
}

}  // namespace

TEST(BrowseWorkspaceViewTest, CentreFollowsFolderAndMode) {
    PageFixture f;
    // Viewer mode without a folder still shows the quick start: the folder decides first, the mode
    // second.
    f.vm->setDisplayMode(BrowseDisplayMode::viewer);
    EXPECT_TRUE(f.shows(f.page->quickStart()));
    EXPECT_FALSE(f.shows(f.page->stage()));
    const BrowseItems items = f.showFolder(4);
    // No events are processed between a change and its check here, so the page must switch its
    // parts within the setter's call.
    EXPECT_FALSE(f.shows(f.page->quickStart()));
    EXPECT_TRUE(f.shows(f.page->stage()));
    f.vm->setDisplayMode(BrowseDisplayMode::grid);
    EXPECT_TRUE(f.shows(f.page->grid()));
    EXPECT_FALSE(f.shows(f.page->stage()));

    f.vm->setIsSidebarVisible(false);
    EXPECT_FALSE(f.shows(f.page->sidebar()));
    EXPECT_FALSE(f.shows(f.page->sidebarDivider()));

    // The card needs a focused item and no full screen.
    f.vm->setFocusedURL(std::nullopt);
    f.vm->setIsShowingInfoHUD(true);
    // The card is turned on but nothing is focused, so it stays hidden until the next step focuses
    // a picture.
    EXPECT_FALSE(f.shows(f.page->infoCard()));
    f.vm->setFocusedURL(items[1].url);
    EXPECT_TRUE(f.shows(f.page->infoCard()));
    EXPECT_TRUE(f.page->infoCard()->isShowingLoadingRow());
    // Rows that arrive while the card is up make it grow to hold them all.
    const int loadingHeight = f.page->infoCard()->height();
    BrowseImageMetadata metadata;
    metadata.pixelWidth = 40;
    metadata.pixelHeight = 30;
    metadata.formatName = QStringLiteral("PNG");
    metadata.cameraModel = QStringLiteral("Camera");
    f.vm->setViewerMetadata(metadata);
    EXPECT_FALSE(f.page->infoCard()->isShowingLoadingRow());
    EXPECT_GT(f.page->infoCard()->height(), loadingHeight + 60);
    EXPECT_GE(f.page->infoCard()->height(), f.page->infoCard()->sizeHint().height());
    // The button must act on the view model and not just hide the card, or the two would disagree.
    f.page->infoCard()->closeButton()->click();
    EXPECT_FALSE(f.vm->isShowingInfoHUD());
}

TEST(BrowseWorkspaceViewTest, StageShadowSitsBehindThePictureAndStaysNearTheViewport) {
    PageFixture f;
    f.showFolder(2);
    f.vm->setDisplayMode(BrowseDisplayMode::viewer);
    QImage picture(2000, 1500, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    f.vm->setViewerImage(picture);
    QApplication::processEvents();
    BrowseViewerStageView* stage = f.page->stage();
    QWidget* shadow = stage->shadow();
    ASSERT_TRUE(shadow);
    QWidget* content = stage->canvas()->content();
    EXPECT_TRUE(shadow->isVisibleTo(stage));
    // Below the picture in stacking, around it in place, with room for the blur and the 5-point drop.
    EXPECT_LT(stage->canvas()->children().indexOf(shadow), stage->canvas()->children().indexOf(content));
    // The blur takes 14 points on each side and the drop adds 5 below, hence 19. In all that is 28
    // more in width and 33 more in height, the same sums as in the limits further down.
    EXPECT_EQ(shadow->geometry(), content->geometry().adjusted(-14, -14, 14, 19));

    // Zoomed far in, the picture is many times the viewport; the shadow is not.
    f.vm->setIsFitToWindow(false);
    f.vm->setZoomScale(8);
    QApplication::processEvents();
    // With fit off, the picture is 2000 × 8 = 16,000 wide, while the page is 1100.
    EXPECT_GT(content->width(), 10 * stage->canvas()->width());
    EXPECT_LE(shadow->width(), stage->canvas()->width() + 28);
    EXPECT_LE(shadow->height(), stage->canvas()->height() + 33);
}

TEST(BrowseWorkspaceViewTest, PanningAndZoomingInReuseOneCopyOfThePicture) {
    PageFixture f;
    f.showFolder(2);
    f.vm->setDisplayMode(BrowseDisplayMode::viewer);
    QImage picture(3000, 2000, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::darkCyan);
    f.vm->setViewerImage(picture);
    // With a quarter turn the stage needs a turned copy, which makes the reuse countable.
    f.vm->setViewerQuarterTurns(1);
    f.vm->setIsFitToWindow(false);
    f.vm->setZoomScale(2);
    QApplication::processEvents();
    BrowseViewerStageView* stage = f.page->stage();
    BrowseStageImageView* view = stage->imageView();
    view->repaint();
    // Read after a forced paint, so the first copy is already in the count that later steps are
    // compared with.
    const int made = view->displayCopiesMade();
    EXPECT_GE(made, 1);
    // Panning and zooming further in draw from the one turned copy.
    for (int i = 0; i < 5; ++i) {
        // Each pan is painted at once; without the repaint, five pans could end in one paint and
        // hide a copy made per frame.
        stage->canvas()->applyPanDelta(-60, -40);
        view->repaint();
    }
    f.vm->setZoomScale(3);
    QApplication::processEvents();
    view->repaint();
    EXPECT_EQ(view->displayCopiesMade(), made);
    // Fitted, one smaller copy, kept for every later frame.
    f.vm->setIsFitToWindow(true);
    QApplication::processEvents();
    view->repaint();
    view->repaint();
    // Two paints but one more copy: the second must find the first one's. Turned, the picture is
    // 3000 high and the page 700, so fitting it takes a much smaller copy.
    EXPECT_EQ(view->displayCopiesMade(), made + 1);
}

TEST(BrowseWorkspaceViewTest, ZoomingOutStepByStepMakesOneCopyPerHalving) {
    PageFixture f;
    f.showFolder(2);
    f.vm->setDisplayMode(BrowseDisplayMode::viewer);
    f.vm->setViewerImage(redAndBlue(3000, 2000));
    f.vm->setIsFitToWindow(false);
    BrowseStageImageView* view = f.page->stage()->imageView();
    // Copies made before the zoom steps are left out of the count.
    const int before = view->displayCopiesMade();
    // 90 % down to 30 %: shown at 2700 down to 900 pixels wide, drawn from the picture, then its half.
    for (int percent = 90; percent >= 30; percent -= 5) {
        // Counting in whole percent makes the loop end at exactly 30, free of rounding errors from
        // adding 0.05 each time.
        f.vm->setZoomScale(percent / 100.0);
        QApplication::processEvents();
        view->repaint();
    }
    // Thirteen zoom steps add only two copies. At 45 % the picture is 1350 wide, which its
    // 1500-pixel half still covers, and so it does down to 900; a quarter, 750, would be too
    // small.
    EXPECT_EQ(view->displayCopiesMade() - before, 2);
    const QImage shown = view->grab().toImage();
    // An ASSERT, as the pixels read next depend on this size: red and blue meet at 450, between
    // the columns 200 and 700.
    ASSERT_EQ(shown.width(), 900);
    EXPECT_EQ(QColor(shown.pixel(200, 300)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(700, 300)), QColor(Qt::blue));
}

// A 4K-sized picture is never scaled smoothly on the interface thread: a quick copy stands in at
// once, the smooth one replaces it when made elsewhere; a picture turned meanwhile keeps its turn.
TEST(BrowseWorkspaceViewTest, ALargePictureIsScaledForDisplayOffTheInterfaceThread) {
    PageFixture f;
    f.showFolder(2);
    f.vm->setDisplayMode(BrowseDisplayMode::viewer);
    const QImage picture = redAndBlue(4000, 2100);  // 8.4 million pixels
    // Guards the test's premise: if the limit were raised above 8.4 million pixels, the copy would
    // be made on the interface thread and nothing below would be tested.
    ASSERT_GT(qint64(picture.width()) * picture.height(), BrowseStageImageView::scaledElsewhereFromPixels);
    f.vm->setViewerImage(picture);
    QApplication::processEvents();
    BrowseStageImageView* view = f.page->stage()->imageView();
    const int before = view->displayCopiesMade();
    // The argument is the turn and also the number of smooth copies already finished: 0 in the
    // first call, 1 in the second. So check(0) must run before check(1). Quick copies are not
    // counted.
    const auto check = [&](int quarterTurns) {
        const QImage shown = view->grab().toImage();  // the quick copy
        EXPECT_EQ(view->displayCopiesMade(), before + quarterTurns);
        // The red half is on the left when unturned and on top after one turn, so the sample point
        // moves from the left quarter to the top quarter.
        const QPoint first = quarterTurns == 0 ? QPoint(shown.width() / 4, shown.height() / 2)
                                               : QPoint(shown.width() / 2, shown.height() / 4);
        EXPECT_EQ(QColor(shown.pixel(first)), QColor(Qt::red));
        // The waiting runs the event loop, which lets the finished copy arrive. If none comes in
        // time, the count check after the loop fails.
        const QDeadlineTimer deadline(hangFence(30000));
        while (view->displayCopiesMade() == before + quarterTurns && !deadline.hasExpired()) QTest::qWait(10);
        EXPECT_EQ(view->displayCopiesMade(), before + quarterTurns + 1);
        EXPECT_EQ(QColor(view->grab().toImage().pixel(first)), QColor(Qt::red));
    };
    check(0);
    f.vm->setViewerQuarterTurns(1);  // red on top
    QApplication::processEvents();
    check(1);
}

// A step onto a decoded neighbour, and back, draws from display copies made ahead off the interface
// thread: the step itself scales nothing, and the right picture is shown.
TEST(BrowseWorkspaceViewTest, AStepShowsTheNeighbourFromACopyMadeAhead) {
    PageFixture f;
    const BrowseItems items = f.showFolder(3);
    // Mirrored so that the colour on the left tells the two pictures apart.
    QImage second = redAndBlue(3000, 2000).mirrored(true, false);  // blue on the left
    // Stored before the viewer opens, so both pictures count as decoded although no such files
    // exist. The third picture is left out.
    BrowseImageCache::shared().storeViewerPicture({redAndBlue(3000, 2000), QSize(3000, 2000)}, items[0].cacheKey());
    BrowseImageCache::shared().storeViewerPicture({second, QSize(3000, 2000)}, items[1].cacheKey());
    f.vm->enterViewer(items[0]);
    BrowseStageImageView* view = f.page->stage()->imageView();
    QApplication::processEvents();
    view->repaint();
    const QDeadlineTimer deadline(hangFence(30000));
    while (view->preparedCopies() == 0 && !deadline.hasExpired()) QTest::qWait(10);
    // Exactly one copy: picture 1 is the only neighbour of picture 0 with a decoded image.
    ASSERT_EQ(view->preparedCopies(), 1u);
    // Taken once the copy made ahead is ready, so anything added later would come from the steps
    // themselves.
    const int made = view->displayCopiesMade();
    const auto shownLeft = [&] {
        const QImage shown = view->grab().toImage();
        return QColor(shown.pixel(shown.width() / 4, shown.height() / 2));
    };
    f.vm->navigateByOffset(1, false);
    QApplication::processEvents();
    EXPECT_EQ(shownLeft(), QColor(Qt::blue));
    EXPECT_EQ(view->preparedCopiesUsed(), 1);
    f.vm->navigateByOffset(-1, false);
    QApplication::processEvents();
    EXPECT_EQ(shownLeft(), QColor(Qt::red));
    // The way back uses a prepared copy as well, so the picture just left must have one too.
    EXPECT_EQ(view->preparedCopiesUsed(), 2);
    EXPECT_EQ(view->displayCopiesMade(), made);
    // The cache is shared by the process, and other tests show pictures with the same names.
    BrowseImageCache::shared().removeAll();
}

TEST(BrowseWorkspaceViewTest, SearchFocusTokenFocusesTheFilterEachTime) {
    PageFixture f;
    f.showFolder(3);
    // A widget reports focus only while its window is the active one.
    f.page->activateWindow();
    f.vm->requestFocusSearchField();
    QApplication::processEvents();
    EXPECT_TRUE(f.page->topBar()->filterEdit()->hasFocus());
    // Takes the focus off the filter; otherwise the second request would pass without doing
    // anything.
    f.page->setFocus();
    f.vm->requestFocusSearchField();
    // No events are processed this time, so the focus must move within the request itself.
    EXPECT_TRUE(f.page->topBar()->filterEdit()->hasFocus());
}

TEST(BrowseWorkspaceViewTest, BulkTrashAsksFirstAndCancelKeepsEverything) {
    TempHome home;
    // The desktop's Trash lies under this folder, so the files deleted here go into the temporary
    // home and not into the user's own Trash.
    qputenv("XDG_DATA_HOME", home.file(QStringLiteral("data")).toUtf8());
    // Without the folder Qt puts the Trash's files/ and info/ in the working directory.
    QDir().mkpath(home.file(QStringLiteral("data")));
    QDir().mkpath(home.file(QStringLiteral("pictures")));
    for (int i = 0; i < 6; ++i) writePicture(home.file(QStringLiteral("pictures/%1.png").arg(i)), Qt::red);
    // Cancel must come first: it leaves the six files that the confirming round needs. The other
    // way round, the second round would find an empty folder.
    for (const bool confirm : {false, true}) {
        PageFixture f;
        f.vm->openDirectory(QUrl::fromLocalFile(home.file(QStringLiteral("pictures"))), std::nullopt, false);
        // The folder is listed in the background, so the list is awaited before everything is
        // selected.
        QTRY_COMPARE_WITH_TIMEOUT(int(f.vm->filteredItems().size()), 6, hangFence(30000));
        f.vm->selectAll();
        f.vm->requestDeleteSelected();
        QMessageBox* alert = f.page->bulkDeleteAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("6"))) << alert->informativeText().toStdString();
        // The buttons are found by object name, so a change to their labels does not matter here.
        alert->findChild<QPushButton*>(confirm ? QStringLiteral("trash") : QStringLiteral("cancel"))->click();
        QApplication::processEvents();
        EXPECT_FALSE(f.vm->pendingBulkDeleteURLs());
        // Counts the files on disk, not the entries in the list, so it shows what really happened:
        // 6 left after cancel, none after confirm.
        EXPECT_EQ(QDir(home.file(QStringLiteral("pictures"))).entryList(QDir::Files).size(), confirm ? 0 : 6)
            << confirm;
    }
    // The temporary home goes with this test, so later tests must not be pointed at it.
    qunsetenv("XDG_DATA_HOME");
}

TEST(BrowseWorkspaceViewTest, DropOpensOnlyTheFirstFile) {
    TempHome home;
    writePicture(home.file(QStringLiteral("a.png")), Qt::red);
    writePicture(home.file(QStringLiteral("b.png")), Qt::blue);
    PageFixture f;
    QMimeData data;
    // b.png comes first in the drop but second by name, so opening it shows that the order of the
    // drop counts and not that of the folder.
    data.setUrls({QUrl::fromLocalFile(home.file(QStringLiteral("b.png"))),
                  QUrl::fromLocalFile(home.file(QStringLiteral("a.png")))});
    const QPoint centre = f.page->centre()->geometry().center();
    // The drag events keep only a pointer to the data, which must live until they have been
    // handled.
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.page.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(f.shows(f.page->dropHighlight()));
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.page.get(), &drop);
    EXPECT_FALSE(f.shows(f.page->dropHighlight()));
    // The folder opens after the drop event has returned, so the focus is awaited.
    QTRY_VERIFY_WITH_TIMEOUT(f.vm->focusedURL() == QUrl::fromLocalFile(home.file(QStringLiteral("b.png"))),
                             hangFence(30000));
    EXPECT_EQ(f.vm->displayMode(), BrowseDisplayMode::viewer);

    // Plain text is no drop.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent textEnter(centre, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Set to ignored first, so the event can end up accepted only if the page accepts it.
    textEnter.ignore();
    QApplication::sendEvent(f.page.get(), &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
}

TEST(BrowseWorkspaceViewTest, StageTextPickingStaysInsideTheMarquee) {
    PageFixture f;
    // Two lines of a 400 × 200 picture: one in its top half, one in its bottom half.
    RecognizedText text{QStringLiteral("upper\nlower"), {}};
    // The boxes are in picture pixels. The middle is at y = 100: this line spans 30 to 54, the
    // next 140 to 164.
    text.lines.append({QStringLiteral("upper"), QRect(20, 30, 120, 24), {}});
    text.lines.append({QStringLiteral("lower"), QRect(20, 140, 120, 24), {}});
    // Set before the picture, since showing it in marquee mode starts the recognition.
    f.recognizer.setResult(text);
    f.showFolder(1);
    f.vm->setDisplayMode(BrowseDisplayMode::viewer);
    f.vm->setViewerInteractionMode(BrowseViewerInteractionMode::marqueeSelection);
    QImage picture(400, 200, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::white);
    f.vm->setViewerImage(picture);
    ImageMarqueeOverlayView* overlay = f.page->stage()->marquee();
    QTRY_VERIFY_WITH_TIMEOUT(f.recognizer.images().size() == 1, hangFence(10000));
    QApplication::processEvents();

    QStringList copied;
    overlay->onCopyText = [&](const QString& picked) { copied << picked; };
    const auto click = [&](QPointF pixel) {
        // Goes from picture pixels to overlay points, taking the overlay to cover the picture
        // exactly. On an overlay 800 wide, pixel 60 becomes 120. The 400 and 200 must match the
        // picture made above.
        const QPointF at(pixel.x() * overlay->width() / 400, pixel.y() * overlay->height() / 200);
        // A press and a release at one point make a click, not a drag. The held buttons are given
        // as Qt reports them: left during the press, none at the release.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, at, overlay->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QApplication::sendEvent(overlay, &event);
        }
    };
    // Without a marquee either line is picked.
    QTRY_VERIFY_WITH_TIMEOUT((click({60, 150}), copied == QStringList{QStringLiteral("lower")}), hangFence(10000));
    // The wait above clicks anew on each try, as a click copies nothing until the text has reached
    // the overlay.
    copied.clear();
    // With the top half marked, the upper line is still picked and the lower one is out of reach.
    f.vm->setViewerSelectionRect(QRectF(0, 0, 1, 0.5));
    QApplication::processEvents();
    // The selection is in fractions of the picture, so a height of 0.5 ends at pixel 100 and y =
    // 40 lies inside.
    click({60, 40});
    EXPECT_EQ(copied, QStringList{QStringLiteral("upper")});
    click({60, 150});
    // The list is unchanged: y = 150 is at 0.75 of the height, outside the marked half, so the
    // click copies nothing.
    EXPECT_EQ(copied, QStringList{QStringLiteral("upper")});
}
