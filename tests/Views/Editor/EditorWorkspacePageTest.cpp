/*
 * Tests the editor page as a whole: the switch from empty zone to stage, the fitted scale, tool
 * previews, drops, bar slots and what happens when the page is destroyed. The fixture shows a 900
 * × 600 page with no image, and tests that need one call open() first. Most then change the view
 * model or the page size and read the widgets right away, so those updates must happen
 * synchronously.
 */
#include "Views/Editor/EditorWorkspacePage.h"

#include "State/Editor/EditorTestSupport.h"
#include "Views/Common/EmptyDropZoneView.h"
#include "Views/Common/StudioZoomPanCanvas.h"
#include "Views/Editor/AnnotationCanvasOverlayView.h"
#include "Views/Editor/EditorCanvasArea.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class EditorWorkspacePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        page.resize(900, 600);
        page.show();
    }
    void open(int width = 400, int height = 200) {
        vm.loadImage(EditorTestSupport::quadrants(width, height), QStringLiteral("test"), std::nullopt);
    }
    EditorCanvasArea& area() { return *page.canvasArea(); }
    QWidget& card() { return *area().card(); }

    // The view model is built on the fakes and the page on the view model, so this order makes
    // each outlive what uses it.
    FakeClipboard clipboard;
    FakeTextRecognizer recognizer;
    EditorViewModel vm{clipboard, recognizer};
    EditorWorkspacePage page{vm, {}};
};

TEST_F(EditorWorkspacePageTest, TheStageReplacesTheEmptyZoneAndFitsTheCanvas) {
    EXPECT_TRUE(area().emptyZone()->isVisible());
    EXPECT_FALSE(area().stage()->isVisible());
    open(1600, 800);
    EXPECT_FALSE(area().emptyZone()->isVisible());
    EXPECT_TRUE(area().stage()->isVisible());
    // 36 points of padding around the fitted card: (900 − 72) / 1600 across.
    const double scale = (900 - 72) / 1600.0;
    // The width decides, since (600 − 72) / 800 = 0.66 is larger than 0.5175. The card is then
    // 1600 × 0.5175 = 828 by 800 × 0.5175 = 414.
    EXPECT_NEAR(vm.fittedScale(), scale, 1e-9);
    EXPECT_EQ(card().size(), QSize(828, 414));
    EXPECT_EQ(area().canvasStack()->size(), card().size());
    // Actual size: the card grows to the image and can be panned.
    vm.setIsFitToWindow(false);
    vm.setZoomScale(1);
    EXPECT_EQ(card().size(), QSize(1600, 800));
    // At 1600 points the card is wider than the 900-point page, so there is something to pan.
    EXPECT_TRUE(area().stage()->canPan());
}

TEST_F(EditorWorkspacePageTest, FittedScaleIsWrittenOnlyWhenItMovesMoreThanTwoThousandths) {
    open(1600, 800);
    const double fitted = vm.fittedScale();
    // The step is 0.000625, below the threshold of 0.002, so the old value must remain exactly as
    // it was.
    page.resize(901, 600);  // 1/1600 of a scale step
    EXPECT_EQ(vm.fittedScale(), fitted);
    // Ten points make 0.00625, which is over the threshold, so the new scale is written.
    page.resize(910, 600);
    EXPECT_NEAR(vm.fittedScale(), (910 - 72) / 1600.0, 1e-9);
}

TEST_F(EditorWorkspacePageTest, GeometryToolsShowThePreviewWithTheirOverlay) {
    open();
    std::vector<EditorTool> built;
    // Records every call, so the list shows both which tools got an overlay and how often one was
    // built.
    area().setGeometryOverlayFactory([&](EditorTool tool, QWidget* cardWidget) {
        built.push_back(tool);
        return new QWidget(cardWidget);
    });
    EXPECT_TRUE(area().canvasStack()->isVisible());
    vm.setSelectedTool(EditorTool::crop);
    EXPECT_FALSE(area().canvasStack()->isVisible());
    EXPECT_EQ(built, std::vector{EditorTool::crop});
    vm.setSelectedTool(EditorTool::straighten);
    EXPECT_EQ(built, (std::vector{EditorTool::crop, EditorTool::straighten}));
    // Comparing shows the original without any tool overlay.
    vm.setIsComparingOriginal(true);
    EXPECT_EQ(built.size(), 2u);
    // Leaving the comparison builds the straighten overlay anew, which adds the third entry.
    vm.setIsComparingOriginal(false);
    EXPECT_EQ(built.size(), 3u);
}

TEST_F(EditorWorkspacePageTest, TheMarqueeTakesThePointerFromTheCanvas) {
    open();
    vm.activateSelectionTool();  // select is current: turns the marquee on
    ASSERT_TRUE(vm.imageMarqueeActive());
    // With this attribute the stack lets pointer events through to what lies behind it. The second
    // activation must clear it again.
    EXPECT_TRUE(area().canvasStack()->testAttribute(Qt::WA_TransparentForMouseEvents));
    vm.activateSelectionTool();
    EXPECT_FALSE(area().canvasStack()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(EditorWorkspacePageTest, ADroppedNonImageReportsAndKeepsTheDocument) {
    open();
    const QImage before = vm.document()->originalImage;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // Qt hands a drop only to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
    // The events go to the page, but the highlight is read from the canvas area, so the page has
    // to pass the drag on.
    QApplication::sendEvent(&page, &enter);
    EXPECT_TRUE(area().isDropTargeted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&page, &drop);
    EXPECT_FALSE(area().isDropTargeted());
    // The drop ends the highlight at once, while the message may come later and is waited for.
    ASSERT_TRUE(EditorTestSupport::waitFor([&] { return vm.toastMessage().has_value(); }));
    // Copies of a QImage share a cache key until one is modified, so equal keys show that the
    // original was not replaced, without comparing pixels.
    EXPECT_EQ(vm.document()->originalImage.cacheKey(), before.cacheKey());
}

TEST_F(EditorWorkspacePageTest, BarsTakeTheirSlotsAroundTheCanvasArea) {
    auto* top = new QWidget;
    top->setFixedHeight(44);
    auto* bottom = new QWidget;
    bottom->setFixedHeight(40);
    // The bottom bar is set first to show that the slots do not depend on the order of the calls.
    page.setBottomBar(bottom);
    page.setToolBar(top);
    QApplication::processEvents();
    EXPECT_EQ(top->geometry().top(), 0);
    EXPECT_LT(top->geometry().bottom(), area().geometry().top());
    EXPECT_GT(bottom->geometry().top(), area().geometry().bottom());
    // QRect::bottom() is the last row inside, so on a page 600 high it is 599.
    EXPECT_EQ(bottom->geometry().bottom(), page.height() - 1);
}

TEST_F(EditorWorkspacePageTest, LeavingThePageCommitsAnOpenTextEdit) {
    open();
    // A second page on the same view model, made on the heap so that the test decides when it
    // goes. Its destruction alone must turn the open draft into an annotation.
    auto* doomed = new EditorWorkspacePage(vm, {});
    vm.beginNewText(QPointF(20, 20));
    vm.setEditingTextDraft(QStringLiteral("kept"));
    delete doomed;
    EXPECT_FALSE(vm.isEditingText());
    EXPECT_EQ(vm.annotations().size(), 1u);
}

}  // namespace
