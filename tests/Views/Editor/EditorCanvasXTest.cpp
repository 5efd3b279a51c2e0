#include "Engine/Editor/AnnotationGeometry.h"
#include "State/Editor/EditorTestSupport.h"
#include "State/KorvaneAppState.h"
#include "Views/Editor/CropOverlayView.h"
#include "Views/Editor/EditorCanvasView.h"
#include "Views/Editor/StraightenOverlayView.h"
#include "Views/Editor/InlineAnnotationTextView.h"
#include "Models/L10n.h"
#include "Views/MainWindowView.h"
#include "support/XTools.h"
#include "support/ImageLoads.h"
#include "support/HangFence.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace AnnotationKinds;
using XTools::movePointer;
using XTools::waitUntil;
using XTools::xdotool;

// The editor page of the main window with a white 600 × 300 image opened from a file, annotated
// through the X server's pointer and keyboard, then saved over the file.
class EditorCanvasXTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage white(600, 300, QImage::Format_RGBA8888);
        white.fill(Qt::white);
        path = dir.filePath(QStringLiteral("shot.png"));
        ASSERT_TRUE(white.save(path));
        view.resize(1240, 820);
        view.move(40, 40);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view, hangFence(20000)));
        state.setMode(AppMode::editor);
        vm().loadImage(QUrl::fromLocalFile(path));
        ASSERT_TRUE(waitForImages(vm().imageLoader()));
        QApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return canvas() && canvas()->isVisible() && canvas()->width() > 0; }));
    }
    EditorViewModel& vm() { return state.editorVM(); }
    EditorCanvasView* canvas() {
        for (EditorCanvasView* c : view.findChildren<EditorCanvasView*>()) {
            if (c->isVisible()) return c;
        }
        return nullptr;
    }
    QPoint global(QPointF basePixel) { return canvas()->mapToGlobal(canvas()->basePixelToView(basePixel).toPoint()); }
    void drag(QPointF from, QPointF to) {
        ASSERT_TRUE(movePointer(global(from)));
        ASSERT_TRUE(XTools::leftButton(true));
        for (int i = 1; i <= 3; ++i) ASSERT_TRUE(movePointer(global(from + (to - from) * i / 3)));
        ASSERT_TRUE(XTools::leftButton(false));
    }
    void click(QPointF at) {
        ASSERT_TRUE(movePointer(global(at)));
        ASSERT_TRUE(XTools::click());
    }
    void use(AnnotationTool tool) { vm().setActiveTool(ActiveEditorTool::annotation(tool)); }
    static void key(const char* keys) { xdotool({"key", "--clearmodifiers", QString::fromLatin1(keys)}); }
    // Opens `image` from the file instead of the white one.
    void open(const QImage& image) {
        ASSERT_TRUE(image.save(path));
        vm().loadImage(QUrl::fromLocalFile(path));
        ASSERT_TRUE(waitUntil([&] { return vm().document() && vm().document()->currentImage.size() == image.size(); }));
        ASSERT_TRUE(waitUntil([&] { return canvas() && canvas()->isVisible(); }));
    }
    // Clicks the shown button titled by the localised `key`, as a person does.
    void press(const char* key) {
        const QString title = L10n::text(QString::fromUtf8(key));
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QAbstractButton* b : view.findChildren<QAbstractButton*>()) {
                if (b->isVisible() && b->accessibleName() == title) button = b;
            }
            return button != nullptr;
        })) << key;
        ASSERT_TRUE(movePointer(button->mapToGlobal(button->rect().center())));
        xdotool({"click", "1"});
    }
    // How many pixels differ; -1 when the sizes do.
    static int differingPixels(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return -1;
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) count += a.pixelColor(x, y) != b.pixelColor(x, y);
        }
        return count;
    }
    // Every pixel's own value: red runs along x, green down y, blue is noise, so a shift of one
    // pixel shows and a turned probe still reads near what it came from.
    static QImage pattern(int width, int height) {
        QImage image(width, height, QImage::Format_RGBA8888);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.setPixelColor(x, y, QColor(x * 255 / width, y * 255 / height, (x * 37 + y * 101) % 256));
            }
        }
        return image;
    }

    QTemporaryDir dir;
    QString path;
    KorvaneAppState state{false};
    MainWindowView view{state};
};

TEST_F(EditorCanvasXTest, DrawMoveEditTextUndoAndSaveThePixels) {
    use(AnnotationTool::rectangle);
    vm().setShapeFillColor({0, 0, 1, 1});
    drag({40, 40}, {140, 120});
    ASSERT_EQ(vm().annotations().size(), 1u);
    const QUuid box = vm().annotations().front().id;
    use(AnnotationTool::freehand);
    drag({300, 50}, {400, 90});
    use(AnnotationTool::arrowLine);
    drag({300, 200}, {450, 260});
    EXPECT_EQ(vm().annotations().size(), 3u);

    // Select the box and move it in one undoable step.
    use(AnnotationTool::select);
    const std::size_t depth = vm().document()->undoStack.size();
    drag({90, 80}, {190, 130});
    const QRectF moved = std::get<Shape>(vm().annotations().front().kind).rect;
    EXPECT_NEAR(moved.x(), 140, 3);
    EXPECT_NEAR(moved.y(), 90, 3);
    EXPECT_EQ(vm().document()->undoStack.size(), depth + 1);
    EXPECT_EQ(vm().selectedAnnotationIDs(), QSet<QUuid>{box});

    // Its bottom-right handle pulled out grows it from the fixed top-left, in one more step.
    drag(moved.bottomRight(), moved.bottomRight() + QPointF(60, 40));
    const QRectF resized = std::get<Shape>(vm().annotations().front().kind).rect;
    EXPECT_NEAR(resized.left(), moved.left(), 0.5);
    EXPECT_NEAR(resized.top(), moved.top(), 0.5);
    EXPECT_NEAR(resized.width(), moved.width() + 60, 3);
    EXPECT_NEAR(resized.height(), moved.height() + 40, 3);
    EXPECT_EQ(vm().document()->undoStack.size(), depth + 2);

    // A text typed in place: Shift+Return breaks the line, Return commits.
    use(AnnotationTool::text);
    click({60, 220});
    ASSERT_TRUE(waitUntil([&] {
        auto* text = qobject_cast<InlineAnnotationTextView*>(QApplication::focusWidget());
        return text != nullptr;
    }));
    xdotool({"type", "Hi"});
    xdotool({"key", "shift+Return"});
    xdotool({"type", "there"});
    ASSERT_TRUE(waitUntil([&] { return vm().editingTextDraft() == QStringLiteral("Hi\nthere"); }));
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitUntil([&] { return !vm().isEditingText(); }));
    ASSERT_EQ(vm().annotations().size(), 4u);
    EXPECT_EQ(std::get<Text>(vm().annotations().back().kind).text, QStringLiteral("Hi\nthere"));

    // Undo takes the text away again; redo brings it back.
    vm().undo();
    EXPECT_EQ(vm().annotations().size(), 3u);
    vm().redo();
    EXPECT_EQ(vm().annotations().size(), 4u);

    ASSERT_TRUE(vm().saveOverwriteOriginal());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vm().isSavingOverwrite(); }, hangFence(20000)));
    const QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(600, 300));
    // The blue box sits where it was moved to and fills its grown corner; where it was drawn is
    // white again.
    EXPECT_EQ(saved.pixelColor(int(moved.center().x()), int(moved.center().y())), QColor(0, 0, 255));
    EXPECT_EQ(saved.pixelColor(int(resized.right()) - 10, int(resized.bottom()) - 10), QColor(0, 0, 255));
    EXPECT_EQ(saved.pixelColor(60, 50), QColor(Qt::white));
}

// Each tool by its key on the tool bar's letters and one drag in its own cell of a 4 × 3 grid.
TEST_F(EditorCanvasXTest, EveryToolDrawnByItsKeyChangesOnlyItsOwnArea) {
    const QImage original = pattern(800, 480);
    open(original);
    struct Case {
        const char* key;
        std::size_t kind;  // index in AnnotationKind
        int reach;         // how far the drawing may go past the dragged box
    };
    // The magnifier's lens is centred where the drag starts, as wide as the drag is long.
    const Case cases[] = {{"a", 0, 45}, {"l", 0, 45}, {"r", 1, 45},  {"c", 3, 45}, {"d", 4, 45},
                          {"h", 5, 45}, {"b", 6, 45}, {"m", 7, 110}, {"1", 9, 45}};
    const auto cell = [](int i) { return QPointF(200 * (i % 4), 160 * (i / 4)); };
    const QPointF start(50, 45);
    const QPointF end(130, 105);
    std::vector<QRect> drawn;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].key);
        key(cases[i].key);
        ASSERT_TRUE(
            waitUntil([&] { return vm().activeTool() != ActiveEditorTool::annotation(AnnotationTool::select); }));
        const std::size_t before = vm().annotations().size();
        drag(cell(i) + start, cell(i) + end);
        ASSERT_TRUE(waitUntil([&] { return vm().annotations().size() == before + 1; }));
        EXPECT_EQ(vm().annotations().back().kind.index(), cases[i].kind);
        drawn.push_back(QRectF(cell(i) + start, cell(i) + end).toRect());
        key("v");
        ASSERT_TRUE(
            waitUntil([&] { return vm().activeTool() == ActiveEditorTool::annotation(AnnotationTool::select); }));
    }
    ASSERT_TRUE(vm().saveOverwriteOriginal());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vm().isSavingOverwrite(); }, hangFence(20000)));
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(saved.size(), original.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        bool changed = false;
        for (int y = drawn[i].top(); y <= drawn[i].bottom() && !changed; ++y) {
            for (int x = drawn[i].left(); x <= drawn[i].right() && !changed; ++x) {
                changed = saved.pixel(x, y) != original.pixel(x, y);
            }
        }
        EXPECT_TRUE(changed) << cases[i].key;
    }
    const auto far = [&](int x, int y) {
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const int m = cases[i].reach;
            if (drawn[i].adjusted(-m, -m, m, m).contains(x, y)) return false;
        }
        return true;
    };
    int farPixels = 0;
    int farChanged = 0;
    for (int y = 0; y < saved.height(); ++y) {
        for (int x = 0; x < saved.width(); ++x) {
            if (!far(x, y)) continue;
            ++farPixels;
            if (saved.pixel(x, y) != original.pixel(x, y)) ++farChanged;
        }
    }
    EXPECT_GT(farPixels, 20000);
    EXPECT_EQ(farChanged, 0);

    // The spotlight keeps its own area as it was and darkens everything else.
    key("s");
    ASSERT_TRUE(
        waitUntil([&] { return vm().activeTool() == ActiveEditorTool::annotation(AnnotationTool::spotlight); }));
    drag(cell(10) + start, cell(10) + end);
    ASSERT_TRUE(waitUntil([&] { return vm().annotations().size() == drawn.size() + 1; }));
    EXPECT_EQ(vm().annotations().back().kind.index(), 8u);
    ASSERT_TRUE(vm().saveOverwriteOriginal());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vm().isSavingOverwrite(); }, hangFence(20000)));
    const QImage lit = QImage(path).convertToFormat(QImage::Format_RGBA8888);
    const QPoint inside = QRectF(cell(10) + start, cell(10) + end).center().toPoint();
    EXPECT_EQ(lit.pixel(inside), saved.pixel(inside));
    const QColor outside = lit.pixelColor(790, 470);
    const QColor was = saved.pixelColor(790, 470);
    EXPECT_LT(outside.red() + outside.green() + outside.blue(), was.red() + was.green() + was.blue() - 60);
}

// Escape in the in-place editor closes it and applies nothing, for a new text and an existing one.
TEST_F(EditorCanvasXTest, EscapeLeavesTheTextsAsTheyWere) {
    const auto editing = [&] {
        return waitUntil(
            [&] { return qobject_cast<InlineAnnotationTextView*>(QApplication::focusWidget()) != nullptr; });
    };
    key("t");
    ASSERT_TRUE(waitUntil([&] { return vm().activeTool() == ActiveEditorTool::annotation(AnnotationTool::text); }));
    click({60, 60});
    ASSERT_TRUE(editing());
    xdotool({"type", "Keep"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitUntil([&] { return !vm().isEditingText() && vm().annotations().size() == 1; }));
    const AnnotationItem kept = vm().annotations().front();
    ASSERT_EQ(vm().selectedAnnotationIDs(), QSet<QUuid>{kept.id});
    const std::size_t depth = vm().document()->undoStack.size();

    // Return on the selected text opens it again; the change is abandoned.
    key("Return");
    ASSERT_TRUE(editing());
    xdotool({"type", "er"});
    ASSERT_TRUE(waitUntil([&] { return vm().editingTextDraft() == QStringLiteral("Keeper"); }));
    key("Escape");
    ASSERT_TRUE(waitUntil([&] { return !vm().isEditingText(); }));
    ASSERT_EQ(vm().annotations().size(), 1u);
    EXPECT_EQ(vm().annotations().front().kind, kept.kind);
    EXPECT_EQ(vm().document()->undoStack.size(), depth);

    // A new one typed and abandoned.
    click({300, 200});
    ASSERT_TRUE(editing());
    xdotool({"type", "Gone"});
    ASSERT_TRUE(waitUntil([&] { return vm().editingTextDraft() == QStringLiteral("Gone"); }));
    key("Escape");
    ASSERT_TRUE(waitUntil([&] { return !vm().isEditingText(); }));
    EXPECT_EQ(vm().annotations().size(), 1u);
    EXPECT_EQ(vm().document()->undoStack.size(), depth);
    EXPECT_TRUE(view.isVisible());
}

// Crop by the overlay's handle, a quarter turn and a drawn horizon, each applied by the
// inspector's buttons, each tool chosen on its bar; the undone straighten leaves the file as crop and turn make it.
TEST_F(EditorCanvasXTest, CropTurnStraightenUndoAndSaveThePixels) {
    const QImage original = pattern(600, 300);
    open(original);

    press("裁剪");
    CropOverlayView* crop = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (CropOverlayView* c : view.findChildren<CropOverlayView*>()) {
            if (c->isVisible()) crop = c;
        }
        return crop != nullptr;
    }));
    ASSERT_EQ(vm().cropRect(), QRectF(0, 0, 1, 1));
    const QPoint corner = crop->mapToGlobal(crop->viewRect().bottomRight().toPoint());
    ASSERT_TRUE(movePointer(corner));
    xdotool({"mousedown", "1"});
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(movePointer(corner - QPoint(50, 30) * i));
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(waitUntil([&] { return vm().cropRect().width() < 0.9 && vm().cropRect().height() < 0.9; }));
    const QRect kept = vm().cropPixelRect();
    EXPECT_EQ(kept.topLeft(), QPoint(0, 0));
    press("应用裁剪");
    ASSERT_TRUE(waitUntil([&] { return vm().document()->currentImage.size() == kept.size(); }));
    const QImage cropped = original.copy(kept);
    EXPECT_EQ(differingPixels(vm().document()->currentImage, cropped), 0);

    press("旋转");
    press("右转 90°");
    ASSERT_TRUE(waitUntil([&] { return vm().document()->currentImage.size() == kept.size().transposed(); }));
    const QImage turned = cropped.transformed(QTransform().rotate(90)).convertToFormat(QImage::Format_RGBA8888);

    press("水平放置");
    StraightenOverlayView* overlay = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (StraightenOverlayView* o : view.findChildren<StraightenOverlayView*>()) {
            if (o->isVisible()) overlay = o;
        }
        return overlay != nullptr;
    }));
    const QPoint from = overlay->mapToGlobal(QPoint(overlay->width() / 2 - 100, overlay->height() / 2));
    ASSERT_TRUE(movePointer(from));
    xdotool({"mousedown", "1"});
    ASSERT_TRUE(movePointer(from + QPoint(100, -4)));
    ASSERT_TRUE(movePointer(from + QPoint(200, -int(std::lround(200 * std::tan(5 * M_PI / 180))))));
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(waitUntil([&] { return std::abs(vm().straightenAngle() - 5) < 0.3; }));
    const double angle = vm().straightenAngle();
    press("应用水平放置");
    ASSERT_TRUE(waitUntil([&] { return vm().document()->currentImage.size() != turned.size(); }));

    // The largest rectangle of the same shape inside the turned picture, about the same centre.
    const QImage straight = vm().document()->currentImage.convertToFormat(QImage::Format_RGBA8888);
    const double w = turned.width();
    const double h = turned.height();
    const double c = std::cos(angle * M_PI / 180);
    const double s = std::sin(angle * M_PI / 180);
    const double scale = std::min(w / (w * c + h * s), h / (w * s + h * c));
    EXPECT_NEAR(straight.width(), w * scale, 1.5);
    EXPECT_NEAR(straight.height(), h * scale, 1.5);
    const QTransform back = QTransform()
                                .translate(w / 2, h / 2)
                                .rotate(-angle)
                                .translate(-straight.width() / 2.0, -straight.height() / 2.0);
    for (const QPointF probe : {QPointF(0.5, 0.5), QPointF(0.2, 0.2), QPointF(0.8, 0.25), QPointF(0.3, 0.85)}) {
        const QPoint at(int(probe.x() * straight.width()), int(probe.y() * straight.height()));
        const QPoint source = back.map(QPointF(at) + QPointF(0.5, 0.5)).toPoint();
        const QColor got = straight.pixelColor(at);
        const QColor want = turned.pixelColor(source);
        EXPECT_NEAR(got.red(), want.red(), 4) << probe.x() << "," << probe.y();
        EXPECT_NEAR(got.green(), want.green(), 4) << probe.x() << "," << probe.y();
    }

    vm().undo();
    ASSERT_EQ(vm().document()->currentImage.size(), turned.size());
    ASSERT_TRUE(vm().saveOverwriteOriginal());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vm().isSavingOverwrite(); }, hangFence(20000)));
    EXPECT_EQ(differingPixels(QImage(path), turned), 0);
}

}  // namespace
