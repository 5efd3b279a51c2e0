#include "Models/Collage/CollageTemplateCatalog.h"
#include "State/Collage/CollageViewModel.h"
#include "Views/Collage/CollageCanvasView.h"
#include "support/ImageLoads.h"
#include "support/TempDir.h"
#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The canvas at 400 × 400 points over a 400 × 400 pixel collage without margin.
struct CanvasFixture : ::testing::Test {
    TempHome home;
    FakeClipboard clipboard;
    CollageViewModel vm{clipboard};
    std::optional<int> swap;
    CollageCanvasView canvas{vm};

    void SetUp() override {
        vm.editSettings([](CollageSettings& s) {
            s.canvasWidth = 400;
            s.canvasHeight = 400;
            s.margin = 0;
        });
        canvas.swapSource = [this] { return swap; };
        canvas.onSwapSourceChanged = [this](std::optional<int> cell) { swap = cell; };
        canvas.resize(400, 400);
        canvas.syncFromViewModel();
        settlePreview();
    }
    // The preview at rest is drawn on a worker: waits until it shows.
    void settlePreview() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !canvas.isPreviewRendering(); }, hangFence(20000)));
        QCoreApplication::processEvents();
    }

    void send(QEvent::Type type, QPointF p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
        QMouseEvent event(type, p, canvas.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, modifiers);
        QApplication::sendEvent(&canvas, &event);
    }
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, modifiers);
        send(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    }
    QUrl picture(const QString& name, QSize size = {80, 40}, QColor colour = Qt::darkCyan) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = home.file(name + ".png");
        image.save(path);
        return QUrl::fromLocalFile(path);
    }
    double vertexX(int id) const { return vm.activeLayout().vertex(id)->x; }
};

}  // namespace

TEST_F(CanvasFixture, DraggingDividersAndJunctions) {
    const int renders = canvas.renderCount();
    drag({200, 100}, {240, 100});  // the upper divider, with its whole line
    EXPECT_NEAR(vertexX(1), 0.6, 1e-9);
    EXPECT_NEAR(vertexX(6), 0.6, 1e-9);
    settlePreview();  // the preview at rest after the drag
    EXPECT_GT(canvas.renderCount(), renders);
    EXPECT_EQ(canvas.previewBitmap().size(), QSize(400, 400));  // never larger than the output

    drag({240, 100}, {200, 100}, Qt::AltModifier | Qt::ShiftModifier);  // detached: only this piece
    EXPECT_NEAR(vertexX(1), 0.5, 1e-9);
    EXPECT_NEAR(vertexX(6), 0.6, 1e-9);
    EXPECT_FALSE(vm.activeLayout().vertex(1)->colGroup);

    drag({200, 200}, {180, 260});  // the junction
    EXPECT_EQ(vm.activeLayout().vertex(2)->point(), QPointF(0.45, 0.65));
    // A move past the limit is clamped and the layout stays valid.
    drag({180, 260}, {390, 260});
    EXPECT_LE(vertexX(2), 0.92);
    EXPECT_TRUE(vm.activeLayout().isGeometricallyValid());
}

TEST_F(CanvasFixture, PaintsThePreviewStretchedToTheView) {
    // A colour per cell: a stretch that misplaces or smears the preview shows at the cells' middles and in the gaps.
    const QColor colours[] = {QColor(200, 30, 40), QColor(20, 150, 60), QColor(30, 60, 210), QColor(180, 170, 20)};
    for (int i = 0; i < 4; ++i) {
        vm.setImage(picture(QString::number(i), {80, 80}, colours[i]), i);
        ASSERT_TRUE(waitForImages(vm.imageLoader()));
    }
    ASSERT_EQ(vm.cells().size(), 4);
    canvas.syncFromViewModel();
    settlePreview();
    // The view as large as the preview, smaller and larger; at rest and while a press on a cell drags it.
    const std::pair<int, bool> cases[] = {{400, false}, {300, false}, {560, false}, {300, true}, {560, true}};
    for (const auto& [side, dragging] : cases) {
        SCOPED_TRACE(side);
        SCOPED_TRACE(dragging);
        canvas.resize(side, side);
        const QPointF grip = QPointF(95, 95) * side / 400;
        if (dragging) send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
        ASSERT_EQ(canvas.dragMode().has_value(), dragging);
        QImage frame(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::black);
        canvas.render(&frame);
        if (dragging) send(QEvent::MouseButtonRelease, grip, Qt::NoButton);
        const auto near = [&](QPointF at, QColor expected) -> testing::AssertionResult {
            const QColor c = frame.pixelColor((at * side / 400).toPoint());
            if (std::abs(c.red() - expected.red()) <= 2 && std::abs(c.green() - expected.green()) <= 2 &&
                std::abs(c.blue() - expected.blue()) <= 2)
                return testing::AssertionSuccess();
            return testing::AssertionFailure() << c.name().toStdString() << " at " << at.x() << "," << at.y();
        };
        const QPointF middles[] = {{95, 95}, {305, 95}, {95, 305}, {305, 305}};
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(middles[i], colours[i])) << i;
        // The gaps between the cells: the white background.
        EXPECT_TRUE(near({200, 95}, Qt::white));
        EXPECT_TRUE(near({95, 200}, Qt::white));
    }
}

TEST_F(CanvasFixture, PanSelectAndSwapCells) {
    vm.setImage(picture("wide"), 0);  // 80 × 40 in a 190 × 190 cell: overflows sideways
    ASSERT_TRUE(waitForImages(vm.imageLoader()));
    vm.setSelectedCellIndex(std::nullopt);
    drag({100, 100}, {130, 100});
    EXPECT_EQ(vm.selectedCellIndex(), 0);
    EXPECT_GT(vm.cells()[0].offsetX, 0);
    EXPECT_EQ(vm.cells()[0].offsetY, 0);

    // A click in the gap clears the selection but keeps swap mode.
    swap = 0;
    send(QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton);  // outside the rounded corner
    send(QEvent::MouseButtonRelease, {1, 1}, Qt::NoButton);
    EXPECT_FALSE(vm.selectedCellIndex());
    EXPECT_EQ(swap, 0);
    // A click on another cell swaps and ends swap mode.
    send(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {300, 300}, Qt::NoButton);
    EXPECT_FALSE(swap);
    EXPECT_TRUE(vm.cells().contains(3));
    EXPECT_FALSE(vm.cells().contains(0));
    EXPECT_EQ(vm.selectedCellIndex(), 3);
}

TEST_F(CanvasFixture, DropsFillACellOrAddImages) {
    QMimeData one;
    one.setUrls({picture("one")});
    QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &one, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &enter);
    EXPECT_EQ(canvas.dropTargetCell(), 1);
    QDropEvent drop(QPointF(300, 100), Qt::CopyAction, &one, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &drop);
    // The files are read off the interface thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !vm.cells().isEmpty(); }, hangFence(10000)));
    EXPECT_EQ(vm.cells().keys(), QList<int>{1});
    EXPECT_FALSE(canvas.dropTargetCell());

    QMimeData three;
    three.setUrls({picture("a"), picture("b"), QUrl(QStringLiteral("https://example.com/c.png"))});
    QDragEnterEvent over(QPoint(100, 100), Qt::CopyAction, &three, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &over);
    EXPECT_EQ(canvas.dropTargetCell(), 0);
    QDropEvent many(QPointF(100, 100), Qt::CopyAction, &three, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &many);
    EXPECT_TRUE(QTest::qWaitFor([&] { return vm.filledCellCount() == 3; }, hangFence(10000)));
}
