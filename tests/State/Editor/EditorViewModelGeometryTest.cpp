/*
 * Checks the commands that change the picture's shape (crop, flip, turn, straighten, resize, trim)
 * together with the backdrop, mostly through tables of inputs and expected numbers. The commands
 * share a pattern: a setter stores a draft such as a crop rectangle in fractions or an angle, a
 * getter resolves it to usable pixels, and an apply call replaces the image, records a step and
 * sets a toast. Several drafts are stored loosely and limited only when resolved, so the tests
 * look at both stages. The table tests build a new editor for each row, so no draft leaks from one
 * to the next.
 */
#include "State/Editor/EditorViewModel.h"

#include "EditorTestSupport.h"
#include "Models/ExportFormat.h"
#include "support/ImageLoads.h"
#include "support/TempDir.h"
#include "support/HangFence.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace EditorTestSupport;

TEST(EditorViewModelGeometryTest, CropPixelsRoundHalfAwayFromZero) {
    struct Case {
        QSize image;
        QRectF rect;
        QRect expected;
    };
    // The third row in full: x stops at 0.99, so 990, which leaves 0.01 of the width, or 10
    // pixels; y is 400, and the height of 0.9 shrinks to the 0.5 that is left, or 400. In the last
    // row both sides rise to the minimum of 1 %, which is 10 of 1000 and 8 of 800.
    const Case cases[] = {
        {{1001, 100}, {0.5, 0, 0.5, 1}, {501, 0, 500, 100}},  // 500.5 → 501, room left 500
        {{1001, 100}, {0, 0, 0.5, 1}, {0, 0, 501, 100}},
        {{1000, 800}, {0.995, 0.5, 0.2, 0.9}, {990, 400, 10, 400}},  // x clamps to 0.99, the rest to the room left
        {{1000, 800}, {0, 0, 0.0001, 0.0001}, {0, 0, 10, 8}},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        f.load(quadrants(c.image.width(), c.image.height()));
        f.editor.setCropRect(c.rect);
        EXPECT_EQ(f.editor.cropPixelRect(), c.expected) << c.rect.x() << " " << c.rect.width();
    }
    EditorFixture f;
    f.load(quadrants(1000, 800));
    // Typed values are first held inside the image in whole pixels: x 5000 becomes 999, y −3
    // becomes 0, the width of 50 becomes the 1 pixel left, and the height of 0 becomes 1.
    // Resolving then applies the 1 % minimum, which moves x back to 990 and gives 10 × 8.
    f.editor.setCropPixelValues(5000, -3, 50, 0);
    EXPECT_EQ(f.editor.cropRect(), QRectF(0.999, 0, 0.001, 1.0 / 800));  // stored as typed, clamped on use
    EXPECT_EQ(f.editor.cropPixelRect(), QRect(990, 0, 10, 8));
}

TEST(EditorViewModelGeometryTest, PresetsFitTheLargestCentredRectangle) {
    EditorFixture f;
    f.load(quadrants(1000, 500));
    f.editor.selectCropPreset(AspectPreset::square);
    // The largest square in 1000 × 500 is 500 wide, half the width, so a quarter is left on either
    // side.
    EXPECT_EQ(f.editor.cropRect(), QRectF(0.25, 0, 0.5, 1));
    f.editor.selectCropPreset(AspectPreset::ratio9x16);
    // At full height, 9:16 is 500 × 9 / 16 = 281.25 pixels wide, or 0.28125 of 1000.
    EXPECT_DOUBLE_EQ(f.editor.cropRect().width(), 0.28125);
    f.editor.selectCropPreset(AspectPreset::original);
    EXPECT_EQ(f.editor.cropRect(), QRectF(0, 0, 1, 1));
    // A ratio with a zero side has no shape, so choosing the custom preset must leave the current
    // rectangle as it is.
    f.editor.setCustomRatioY(0);
    f.editor.setCropRect(QRectF(0.1, 0.1, 0.2, 0.2));
    f.editor.selectCropPreset(AspectPreset::custom);
    EXPECT_EQ(f.editor.cropRect(), QRectF(0.1, 0.1, 0.2, 0.2));
    f.editor.selectCropPreset(AspectPreset::ratio4x3);
    // The swap turns the preset on its side and also exchanges the custom numbers: the 0 set above
    // moves to X, and the 16 that was X moves to Y.
    f.editor.swapCustomRatio();
    EXPECT_EQ(f.editor.cropPreset(), AspectPreset::ratio3x4);
    EXPECT_EQ(f.editor.customRatioX(), 0);
    EXPECT_EQ(f.editor.customRatioY(), 16);
}

TEST(EditorViewModelGeometryTest, CropBurnsAnnotationsInAndUndoBringsThemBack) {
    EditorFixture f;
    f.load(quadrants(200, 100));
    f.editor.addAnnotation(arrow(), false);
    // The backdrop is switched on to show that a crop burns in the annotations but not the
    // backdrop, which stays a live setting.
    f.editor.updateBackdrop(false, [](BackdropConfig& b) { b.isEnabled = true; });
    f.editor.setActiveTool(ActiveEditorTool::geometry(EditorTool::crop));
    f.editor.setCropRect(QRectF(0.5, 0.5, 0.5, 0.5));
    f.editor.applyCrop();
    EXPECT_EQ(f.editor.document()->currentImage.size(), QSize(100, 50));
    EXPECT_TRUE(f.editor.annotations().empty());
    EXPECT_TRUE(f.editor.backdrop().isEnabled);
    // The rectangle was relative to the old image. Kept, it would cut the new one again at the
    // next crop.
    EXPECT_EQ(f.editor.cropRect(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(f.editor.document()->undoStack.back().label, QStringLiteral("Crop"));
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("Cropped (100 × 50)"));
    f.editor.undo();
    // One undo brings back the items and the uncropped pixels together. Only one of the two would
    // give either a lost arrow or one drawn twice.
    EXPECT_EQ(f.editor.annotations().size(), 1u);
    EXPECT_EQ(f.editor.document()->currentImage.size(), QSize(200, 100));
}

TEST(EditorViewModelGeometryTest, FlipsAndTurnsMoveThePixels) {
    struct Case {
        void (EditorViewModel::*command)();
        QSize size;
        QPoint whereTopLeftGoes;
        QString label;
    };
    // The corner pixel (0, 0) of a 20 × 10 image is followed. A right turn sends it to x = 10 − 1
    // = 9 in the top row, and a left turn to y = 20 − 1 = 19 in the first column.
    const Case cases[] = {
        {&EditorViewModel::flipHorizontal, {20, 10}, {19, 0}, QStringLiteral("Flip Horizontal")},
        {&EditorViewModel::flipVertical, {20, 10}, {0, 9}, QStringLiteral("Flip Vertical")},
        {&EditorViewModel::rotateRight90, {10, 20}, {9, 0}, QStringLiteral("Rotate Right 90°")},
        {&EditorViewModel::rotateLeft90, {10, 20}, {0, 19}, QStringLiteral("Rotate Left 90°")},
        {&EditorViewModel::rotate180, {20, 10}, {19, 9}, QStringLiteral("Rotate 180°")},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        const QImage image = quadrants(20, 10);
        f.load(image);
        (f.editor.*c.command)();
        const QImage& result = f.editor.document()->currentImage;
        EXPECT_EQ(result.size(), c.size) << c.label.toStdString();
        // The quadrants differ in colour, so a command that went the wrong way would bring another
        // quadrant's colour to this point.
        EXPECT_EQ(result.pixelColor(c.whereTopLeftGoes), image.pixelColor(0, 0)) << c.label.toStdString();
        EXPECT_EQ(f.editor.document()->undoStack.back().label, c.label);
    }
}

TEST(EditorViewModelGeometryTest, FreeRotationNeedsAnAngleAndSaysWhatItDid) {
    EditorFixture f;
    f.load(quadrants(40, 20));
    // Too small an angle to count as a rotation, so applying it records nothing.
    f.editor.setRotateAngle(0.0005);
    f.editor.applyFreeRotate();
    EXPECT_TRUE(f.editor.document()->undoStack.empty());
    f.editor.setRotateAngle(90);
    f.editor.applyFreeRotate();
    EXPECT_EQ(f.editor.document()->currentImage.size(), QSize(20, 40));
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("Rotated 90.0° (20 × 40)"));
    // The draft returns to zero after use, so applying again would not turn the picture a second
    // time.
    EXPECT_EQ(f.editor.rotateAngle(), 0);
}

TEST(EditorViewModelGeometryTest, StraightenFromLinesAddsUp) {
    struct Case {
        double start;
        QPointF to;
        double expected;
    };
    // The line is levelled to the nearer axis. (100, 58) slopes by 30.11°, so the answer is −30.1;
    // (20, 100) is 11.31° from upright, so +11.3. The fourth row slopes by −10°, which gives 40 +
    // 10 = 50, held at the limit of 45. Results are rounded to one decimal.
    const Case cases[] = {
        {0, {100, 58}, -30.1},        {0, {20, 100}, 11.3},
        {0, {100, 100}, 45},          {40, {100, -17.6327}, 45},  // 40 plus a correction of 10
        {12.34, {1, 1}, 12.3},                                    // too short: only the rounding
        {std::nan(""), {100, 58}, 0},                             // a NaN draft counts as level
    };
    for (const Case& c : cases) {
        EditorFixture f;
        f.load();
        f.editor.setStraightenAngle(c.start);
        f.editor.applyStraightenFromLine({0, 0}, c.to);
        EXPECT_NEAR(f.editor.straightenAngle(), c.expected, 1e-9) << c.to.x() << "," << c.to.y();
    }
}

TEST(EditorViewModelGeometryTest, ResizeTargetsByMode) {
    struct Case {
        QSize image;
        ResizeMode mode;
        double percent;
        int edge;
        QSize pixels;
        bool preserve;
        bool noEnlargement;
        QSize expected;
    };
    // By rows: 1000 / 4000 = 0.25 gives a height of 750; 1000 / 3000 gives a width of 1333.3,
    // rounded to 1333; 0.5 % and NaN both count as 1 %, so 40 × 30; 150 % without enlargement
    // stays at full size; and of 5000 × 2000 only the width is cut, to 4000, because the aspect is
    // free.
    const Case cases[] = {
        {{4000, 3000}, ResizeMode::longEdge, 100, 1000, {}, true, false, {1000, 750}},
        {{4000, 3000}, ResizeMode::shortEdge, 100, 1000, {}, true, false, {1333, 1000}},
        {{4000, 3000}, ResizeMode::percent, 0.5, 0, {}, true, false, {40, 30}},
        {{4000, 3000}, ResizeMode::percent, std::nan(""), 0, {}, true, false, {40, 30}},
        {{4000, 3000}, ResizeMode::percent, 150, 0, {}, true, true, {4000, 3000}},
        {{4000, 3000}, ResizeMode::pixels, 100, 0, {5000, 2000}, false, true, {4000, 2000}},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        // The pixels are left unset, as only the size is used here.
        f.load(QImage(c.image, QImage::Format_RGBA8888_Premultiplied));
        f.editor.setResizeMode(c.mode);
        f.editor.setResizePercent(c.percent);
        f.editor.setResizeEdgePixels(c.edge);
        // The other rows hold a default QSize, whose sides are −1 and should not reach the fields.
        if (c.mode == ResizeMode::pixels) {
            f.editor.setResizeWidth(c.pixels.width());
            f.editor.setResizeHeight(c.pixels.height());
        }
        f.editor.setResizePreserveAspect(c.preserve);
        f.editor.setResizeNoEnlargement(c.noEnlargement);
        EXPECT_EQ(f.editor.resolvedResizeDimensions(), c.expected) << int(c.mode) << " " << c.percent;
    }
}

TEST(EditorViewModelGeometryTest, ResizeFieldsAndApplying) {
    EditorFixture f;
    f.load(quadrants(300, 400));
    // The long edge is the height here: 400 to 1200 is a factor of 3, so the width becomes 900.
    f.editor.applyQuickResizeLongEdge(1200);
    EXPECT_EQ(f.editor.resizeMode(), ResizeMode::pixels);
    EXPECT_EQ(f.editor.resizeHeight(), 1200);
    EXPECT_EQ(f.editor.resizeWidth(), 900);
    f.editor.updateResizeWidth(0);
    // The field accepts 1 to 20000 and takes the nearest bound for anything outside.
    EXPECT_EQ(f.editor.resizeWidth(), 1);
    f.editor.updateResizeWidth(30000);
    EXPECT_EQ(f.editor.resizeWidth(), 20000);

    // Puts the current size back into the fields after the extremes above, so the apply that
    // follows has nothing to do and says so without a step.
    f.editor.syncResizeFromCurrentImage();
    f.editor.applyResize();
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("The target size equals the current size"));
    EXPECT_TRUE(f.editor.document()->undoStack.empty());

    f.editor.applyQuickResizePercent(50);
    f.editor.applyResize();
    EXPECT_EQ(f.editor.document()->currentImage.size(), QSize(150, 200));
    EXPECT_EQ(f.editor.document()->undoStack.back().label, QStringLiteral("Resize 150×200"));
    // The edge field follows the new picture: the long edge of 150 × 200 is 200.
    EXPECT_EQ(f.editor.resizeEdgePixels(), 200);

    // A size no bitmap can hold fails with a message instead of crashing.
    f.editor.applyQuickResizePercent(1e9);
    f.editor.applyResize();
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("Resizing failed"));
    // A failed resize leaves the document with the picture it had.
    EXPECT_EQ(f.editor.document()->currentImage.size(), QSize(150, 200));
}

TEST(EditorViewModelGeometryTest, AutoTrimFindsTheMarginsAndAlwaysSaysSo) {
    EditorFixture f;
    QImage image(100, 50, QImage::Format_RGBA8888_Premultiplied);
    // A picture of one colour has no content to trim to, so the whole image stays selected. The
    // preset still changes to free and the message still appears.
    image.fill(Qt::white);
    f.load(image);
    f.editor.setCropPreset(AspectPreset::square);
    f.editor.autoTrimSelection();
    EXPECT_EQ(f.editor.cropRect(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(f.editor.cropPreset(), AspectPreset::free);
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("Solid-colour margins located"));
}

TEST(EditorViewModelGeometryTest, RandomGradientSwitchesTheBackdropOn) {
    EditorFixture f;
    f.load();
    f.editor.randomizeBackdropGradient();
    const BackdropConfig backdrop = f.editor.backdrop();
    EXPECT_TRUE(backdrop.isEnabled);
    EXPECT_EQ(backdrop.styleKind, BackdropStyleKind::customGradient);
    EXPECT_TRUE(QList<double>({45, 90, 120, 135, 160}).contains(backdrop.gradientAngle));
    const double h1 = backdrop.gradientStart.toQColor().hsvHueF();
    const double h2 = backdrop.gradientEnd.toQColor().hsvHueF();
    // Hue runs in a circle from 0 to 1, so the plain difference may be negative. Adding 1 before
    // the remainder gives the way forward: from 0.9 to 0.1 is 0.2.
    const double offset = std::fmod(h2 - h1 + 1, 1.0);
    EXPECT_GE(offset, 0.11);
    EXPECT_LE(offset, 0.39);
}

TEST(EditorViewModelGeometryTest, BackdropPictureNeedsADocumentToBeLoaded) {
    EditorFixture f;
    TempHome home;
    const QString path = home.file(QStringLiteral("backdrop.png"));
    ASSERT_TRUE(quadrants(20, 20).save(path));
    // The picture is decoded on a worker: its message follows.
    const auto toastBecomes = [&f](const QString& message) {
        // Waits for the exact message while events run, since the call itself returns before the
        // outcome is known.
        return QTest::qWaitFor([&] { return f.editor.toastMessage() == message; }, hangFence(20000));
    };
    f.editor.pickBackdropImage(QUrl::fromLocalFile(path));
    EXPECT_TRUE(toastBecomes(QStringLiteral("No image is open; the backdrop picture was not loaded")));
    f.load();
    f.editor.pickBackdropImage(QUrl::fromLocalFile(path));
    EXPECT_TRUE(toastBecomes(QStringLiteral("Backdrop picture loaded")));
    // Loading a picture also selects the picture style and turns the backdrop on, so it shows
    // without further steps.
    EXPECT_EQ(f.editor.backdrop().styleKind, BackdropStyleKind::image);
    EXPECT_TRUE(f.editor.backdrop().isEnabled);
}

// Cropping straight into a file asks for a PNG named after the picture, writes the cut with its
// annotations burnt in, and leaves the document, its history and the draft as they were.
TEST(EditorViewModelGeometryTest, CropAndSaveWritesTheCutAndKeepsTheDocument) {
    TempHome home;
    // The name has two endings on purpose: only the last is taken off, so the proposal keeps
    // ".HEIC" before "_crop".
    const QString source = home.file(QStringLiteral("IMG_0042.HEIC.png"));
    ASSERT_TRUE(quadrants(20, 10).save(source));
    struct Case {
        const char* name;
        std::function<void(EditorFixture&)> open;
        QString proposed;
        std::optional<QString> chosen;  // none: the panel was cancelled
        std::optional<QString> toast;
    };
    const Case cases[] =
        {
            {"opened file",
             [&](EditorFixture& f) {
        f.editor.loadImage(QUrl::fromLocalFile(source));
        ASSERT_TRUE(waitForImages(f.editor.imageLoader()));
             },
             QStringLiteral("IMG_0042.HEIC_crop"), home.file(QStringLiteral("a.png")),
             QStringLiteral("Cropped and saved to a.png")},
            {"named picture",
             [](EditorFixture& f) { f.editor.loadImage(quadrants(20, 10), QStringLiteral("shot.png"), std::nullopt); },
             QStringLiteral("shot_crop"), home.file(QStringLiteral("b.png")),
             QStringLiteral("Cropped and saved to b.png")},
            {"untitled picture",
             [](EditorFixture& f) { f.editor.loadImage(quadrants(20, 10), std::nullopt, std::nullopt); },
             QStringLiteral("Untitled Image_crop"), std::nullopt, std::nullopt},
            {"folder gone",
             [](EditorFixture& f) { f.editor.loadImage(quadrants(20, 10), QStringLiteral("shot.png"), std::nullopt); },
             QStringLiteral("shot_crop"), home.file(QStringLiteral("gone/c.png")),
             QStringLiteral("Couldn't save the file: c.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f;
        c.open(f);
        ASSERT_TRUE(f.editor.document());
        // The arrow crosses the full width at a height of 2, so part of it falls into the right
        // half that is cut out.
        f.editor.addAnnotation(arrow({0, 2}, {20, 2}), false);
        f.editor.setCropRect(QRectF(0.5, 0, 0.5, 1));
        QStringList asked;
        // Stands in for the save panel: it notes the proposed name and answers with the row's
        // path, or with none for a cancel.
        f.editor.runSavePanel = [&](const QString& name, ExportFormat format) {
            EXPECT_EQ(format, ExportFormat::png);
            asked << name;
            return c.chosen;
        };
        // Loading may have left a message. Clearing it lets the cancelled row show that nothing
        // was said.
        f.editor.setToastMessage(std::nullopt);
        const std::size_t steps = f.editor.document()->undoStack.size();
        f.editor.cropAndSaveDirectly();
        // One entry proves that the panel was asked exactly once, with the right name.
        EXPECT_EQ(asked, QStringList{c.proposed});
        // Only the start of the message is compared, so whatever follows the file name is left
        // open.
        if (c.toast)
            EXPECT_TRUE(f.editor.toastMessage() && f.editor.toastMessage()->startsWith(*c.toast))
                << f.editor.toastMessage().value_or(QString()).toStdString();
        else
            EXPECT_FALSE(f.editor.toastMessage());
        EXPECT_EQ(f.editor.document()->currentImage.size(), QSize(20, 10));
        EXPECT_EQ(f.editor.annotations().size(), 1u);
        EXPECT_EQ(f.editor.document()->undoStack.size(), steps);
        EXPECT_EQ(f.editor.cropRect(), QRectF(0.5, 0, 0.5, 1));
        // After a cancel or a failed write there is no file to read, so these rows end here.
        if (!c.toast || !c.toast->startsWith(QStringLiteral("Cropped"))) continue;
        const QImage written(*c.chosen);
        ASSERT_EQ(written.size(), QSize(10, 10));
        // Column 5 of the cut is column 15 of the source, so this point is right and below the
        // middle.
        EXPECT_EQ(written.pixelColor(5, 8), QColor(220, 200, 180));  // the bottom right quadrant
        // The arrow's pure red gives 255, where the bare quadrant would give 220.
        EXPECT_EQ(written.pixelColor(5, 2).red(), 255);              // under the arrow
    }
}
