/*
 * Checks what leaves the editor: rendered exports, clipboard copies, saves over the opened file,
 * and the colours and lengths read under the pointer. The save tests write small pictures into a
 * temporary home, open them through the editor's asynchronous loader, make an edit, and compare
 * the bytes, pixels or toast that result. Loads, copies and accepted saves finish after the call
 * that starts them, so a test waits for the job before it looks. The hover tests set key flags on
 * the shared hover state, move the pointer with updateHover and read that state back.
 */
#include "State/Editor/EditorViewModel.h"

#include "EditorTestSupport.h"
#include "State/Editor/HoverReadoutState.h"
#include "support/TempDir.h"

#include "Engine/ImageExportEngine.h"
#include "support/ImageLoads.h"
#include "support/HangFence.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTest>

#include "support/OutputWaits.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// A file that cannot be opened gives an empty array, which then fails the comparison with the
// expected bytes.
QByteArray head(const QString& path, int bytes = 16) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// Two 2 × 2 grey pages, uncompressed, each its own directory.
QByteArray twoPageTiff() {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("II", 2);
    out << quint16(42) << quint32(8);
    // Writes one page at byte offset here and returns the offset of the next directory, or 0 for
    // the last page. Nothing seeks, so here must equal the number of bytes written so far.
    const auto page = [&](quint32 here, bool last) {
        const quint16 entries = 8;
        // A directory is a 2-byte count, 12 bytes per entry and a 4-byte link to the next one. For
        // the first page that gives 8 + 2 + 96 + 4 = 110, so its four pixels start at 110 and the
        // second page at 114.
        const quint32 pixels = here + 2 + entries * 12 + 4;
        const quint32 next = last ? 0 : pixels + 4;
        out << entries;
        const auto entry = [&](quint16 tag, quint16 type, quint32 value) {
            out << tag << type << quint32(1);
            // Type 3 is a 16-bit value that sits in the first half of the 4-byte value field. The
            // padding keeps the entry at 12 bytes, which the offsets above count on.
            if (type == 3)
                out << quint16(value) << quint16(0);
            else
                out << value;
        };
        entry(256, 3, 2);       // width
        entry(257, 3, 2);       // height
        entry(258, 3, 8);       // bits per sample
        entry(259, 3, 1);       // no compression
        entry(262, 3, 1);       // black is zero
        entry(273, 4, pixels);  // strip offset
        entry(278, 3, 2);       // rows per strip
        entry(279, 4, 4);       // strip bytes
        out << next;
        out << quint8(0) << quint8(80) << quint8(160) << quint8(240);
        return next;
    };
    // The inner call runs first and writes the first page; the 114 it returns is where the second
    // page begins, whose link of 0 ends the chain.
    page(page(8, false), true);
    return bytes;
}

}  // namespace

TEST(EditorViewModelOutputTest, ExportRendersTheWholeCanvasOrTheMarquee) {
    EditorFixture f;
    f.load(quadrants(100, 50));
    EXPECT_EQ(f.editor.renderExportImage(true)->cacheKey() != 0, true);
    EXPECT_EQ(*f.editor.renderExportImage(true), f.editor.document()->currentImage);  // nothing to draw
    f.editor.updateBackdrop(false, [](BackdropConfig& b) { b.isEnabled = true; });
    // The backdrop adds 64 pixels on each side: 100 + 128 = 228 and 50 + 128 = 178.
    EXPECT_EQ(f.editor.exportDimensions(), QSize(228, 178));
    f.editor.addAnnotation(arrow(), false);
    const QImage canvas = *f.editor.renderExportImage(true);
    EXPECT_EQ(canvas.size(), QSize(228, 178));
    EXPECT_NE(canvas.pixelColor(64 + 25, 64 + 25), f.editor.document()->currentImage.pixelColor(25, 25));

    f.editor.activateSelectionTool();
    f.editor.setImageSelection(QRectF(0, 0, 0.5, 0.5));
    EXPECT_EQ(f.editor.exportDimensions(), QSize(114, 89));
    // The marquee is a fraction of the whole canvas, backdrop included. Passing false cuts the
    // render to it, passing true ignores it.
    EXPECT_EQ(*f.editor.renderExportImage(false), canvas.copy(0, 0, 114, 89));
    EXPECT_EQ(f.editor.renderExportImage(true)->size(), QSize(228, 178));
}

TEST(EditorViewModelOutputTest, CopyReportsOnlyAWriteThatHappened) {
    EditorFixture f;
    f.load(quadrants(30, 20));
    // The copy job still runs to its end when the clipboard refuses, so the wait succeeds, but no
    // toast may claim a copy.
    f.clipboard.refusesWrites = true;
    f.editor.copyToClipboard();
    ASSERT_TRUE(waitForOutput(f.editor.outputJob()));
    EXPECT_FALSE(f.editor.toastMessage());
    f.clipboard.refusesWrites = false;
    f.editor.copyToClipboard();
    ASSERT_TRUE(waitForOutput(f.editor.outputJob()));
    ASSERT_EQ(f.clipboard.written.size(), 1);
    EXPECT_EQ(f.clipboard.written[0], f.editor.document()->currentImage);
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("Copied the image to the clipboard (30 × 20)"));
}

TEST(EditorViewModelOutputTest, OverwriteSaveWritesTheFormatOfTheExtension) {
    // One row per extension. reader is also the format name that creates the source file; an empty
    // one marks the HEIF row, which the export engine encodes and whose header bytes are checked
    // instead.
    struct Case {
        QString name;
        QByteArray reader;  // what Qt recognises in the written bytes
        bool handled;
    };
    const Case cases[] = {
        {QStringLiteral("a.png"), "png", true},   {QStringLiteral("b.JPG"), "jpeg", true},
        {QStringLiteral("c.JPEG"), "jpeg", true}, {QStringLiteral("d.tif"), "tiff", true},
        {QStringLiteral("e.webp"), "webp", true}, {QStringLiteral("f.heif"), {}, true},
        {QStringLiteral("g.gif"), "gif", false},
    };
    TempHome home;
    for (const Case& c : cases) {
        const QString path = home.file(c.name);
        const QImage source = quadrants(40, 30);
        if (c.reader == "gif") {
            // Qt does not write GIF; the extension alone decides that it cannot be saved over.
            ASSERT_TRUE(source.save(path, "png"));
        } else if (c.reader.isEmpty()) {
            const ExportOptions heic{.format = ExportFormat::heic,
                                     .quality = 0.9,
                                     .preserveTransparency = true,
                                     .backgroundFillColor = RGBAColor::white(),
                                     .pngQuantEnabled = false,
                                     .pngQuantQuality = 0.85,
                                     .webpLossless = false};
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(ImageExportEngine::encode(source, heic)->data);
        } else {
            ASSERT_TRUE(source.save(path, c.reader.constData())) << c.name.toStdString();
        }
        EditorFixture f;
        f.editor.loadImage(QUrl::fromLocalFile(path));
        ASSERT_TRUE(waitForImages(f.editor.imageLoader()));
        ASSERT_TRUE(f.editor.document()) << c.name.toStdString();
        f.editor.addAnnotation(arrow({0, 15}, {40, 15}), false);
        EXPECT_EQ(f.editor.canSaveOverwriteOriginal(), c.handled);
        // The return value tells only whether a save was started; its result is there once
        // isSavingOverwrite turns false.
        EXPECT_EQ(f.editor.saveOverwriteOriginal(), c.handled) << c.name.toStdString();
        if (!c.handled) continue;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.editor.isSavingOverwrite(); }, hangFence(20000)));
        EXPECT_TRUE(f.editor.toastMessage()->startsWith(QStringLiteral("Saved over ") + c.name))
            << f.editor.toastMessage()->toStdString();
        if (c.reader.isEmpty()) {
            // The file opens with a 4-byte box size, then the box type ftyp and the major brand
            // heic, so mid(4, 8) skips the size.
            EXPECT_EQ(head(path).mid(4, 8), QByteArray("ftypheic"));
        } else {
            EXPECT_EQ(QImageReader(path).format(), c.reader) << c.name.toStdString();
        }
    }
}

TEST(EditorViewModelOutputTest, OverwriteSaveFlattensJpegAndKeepsPermissions) {
    TempHome home;
    const QString path = home.file(QStringLiteral("shot.jpg"));
    QImage source(20, 20, QImage::Format_RGBA8888_Premultiplied);
    source.fill(Qt::black);
    ASSERT_TRUE(source.save(path));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    // Read back instead of compared with the two flags, since Qt may also report flags for the
    // current user.
    const QFile::Permissions permissions = QFile::permissions(path);
    EditorFixture f;
    f.editor.loadImage(QUrl::fromLocalFile(path));
    ASSERT_TRUE(waitForImages(f.editor.imageLoader()));
    f.editor.setActiveTool(ActiveEditorTool::geometry(EditorTool::crop));
    // A pending crop is applied first, as one undo step.
    f.editor.setCropRect(QRectF(0.5, 0, 0.5, 1));
    f.editor.setCropCircular(true);
    ASSERT_TRUE(f.editor.saveOverwriteOriginal());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.editor.isSavingOverwrite(); }, hangFence(20000)));
    // The rectangle and the circle count as one crop, and saving adds no step of its own.
    EXPECT_EQ(f.editor.document()->undoStack.size(), 1u);
    const QImage saved(path);
    EXPECT_EQ(saved.size(), QSize(10, 20));
    EXPECT_GT(saved.pixelColor(0, 0).lightness(), 240);  // the corner outside the circle is white
    // The centre of the 10 × 20 result; the bounds here and above leave room for JPEG loss.
    EXPECT_LT(saved.pixelColor(5, 10).lightness(), 15);
    EXPECT_EQ(QFile::permissions(path), permissions);
}

TEST(EditorViewModelOutputTest, OverwriteSaveLeavesMultiPageSourcesToTheExportSheet) {
    TempHome home;
    const QString path = home.file(QStringLiteral("pages.tif"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(twoPageTiff());
    }
    ASSERT_EQ(QImageReader(path).imageCount(), 2);
    EditorFixture f;
    f.editor.loadImage(QUrl::fromLocalFile(path));
    ASSERT_TRUE(waitForImages(f.editor.imageLoader()));
    ASSERT_TRUE(f.editor.document());
    f.editor.addAnnotation(arrow(), false);
    EXPECT_FALSE(f.editor.saveOverwriteOriginal());  // the export sheet takes over
    // The limit of 1 MiB is far above the file's 220 bytes, so this compares all of it and would
    // notice appended bytes.
    EXPECT_EQ(head(path, 1 << 20), twoPageTiff());
}

TEST(EditorViewModelOutputTest, FailedWriteIsReported) {
    TempHome home;
    const QString path = home.file(QStringLiteral("a.png"));
    ASSERT_TRUE(quadrants(10, 10).save(path));
    EditorFixture f;
    f.editor.loadImage(QUrl::fromLocalFile(path));
    ASSERT_TRUE(waitForImages(f.editor.imageLoader()));
    f.editor.addAnnotation(arrow(), false);
    // The file became a folder meanwhile: nothing can be written there.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    // True means that the save was started; the failure turns up during the write and reaches the
    // user through the toast.
    EXPECT_TRUE(f.editor.saveOverwriteOriginal());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.editor.isSavingOverwrite(); }, hangFence(20000)));
    // The message says why: a folder is in the way.
    ASSERT_TRUE(f.editor.toastMessage());
    // Only the start is compared: after the error's own description comes a reason in brackets,
    // whose wording this test leaves open.
    EXPECT_TRUE(f.editor.toastMessage()->startsWith(QStringLiteral("Saving over the file failed: ") +
                                                    ImageIOError::writeFailed(path).localizedDescription() +
                                                    QStringLiteral(" (")))
        << f.editor.toastMessage()->toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(EditorViewModelOutputTest, HoverLoupeColourCopyAndSmartRuler) {
    EditorFixture f;
    QImage image(60, 40, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(26, 43, 60));
    for (int x = 10; x < 41; ++x) image.setPixelColor(x, 20, QColor(250, 250, 250));
    f.load(image);
    HoverReadoutState& hover = f.editor.hoverState();
    f.editor.copyHoveredColorToClipboard();
    EXPECT_EQ(f.editor.toastMessage(),
              QStringLiteral("Move the pointer over the image, then press Tab to pick a colour"));
    EXPECT_TRUE(f.clipboard.writtenTexts.isEmpty());

    hover.setIsOptionPressed(true);
    f.editor.updateHover(QPointF(0, 0), QPointF(3, 3));
    ASSERT_TRUE(hover.hoveredLoupePatch());
    // A patch around (3, 3) reaches past the image's edge, so its corner shows a fill colour and
    // not the image's (26, 43, 60).
    EXPECT_EQ(hover.hoveredLoupePatch()->pixelColor(0, 0), QColor(20, 21, 26));
    hover.setIsOptionPressed(false);
    f.editor.refreshLoupeIfHovering();
    EXPECT_FALSE(hover.hoveredLoupePatch());

    f.editor.setColorFormat(ColorFormat::rgb);
    f.editor.copyHoveredColorToClipboard();
    EXPECT_EQ(f.clipboard.writtenTexts.value(0), QStringLiteral("rgb(26, 43, 60)"));
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("Copied colour rgb(26, 43, 60)"));

    f.editor.activateRulerHorizontal();
    // The ruler and the colour sample work from the first point; the second may be missing.
    f.editor.updateHover(QPointF(20, 20), std::nullopt);
    f.editor.commitSmartRulerPreview();
    ASSERT_EQ(f.editor.annotations().size(), 1u);
    const auto& ruler = std::get<AnnotationKinds::Ruler>(f.editor.annotations()[0].kind);
    EXPECT_EQ(ruler.start, QPointF(10, 20));
    // The end is the edge after the bar's last pixel, 40 + 1 = 41, so the length is 31.
    EXPECT_EQ(ruler.end, QPointF(41, 20));
    EXPECT_EQ(f.editor.document()->undoStack.back().label, QStringLiteral("Add Horizontal Smart Ruler"));

    hover.setIsShiftPressed(true);
    f.editor.updateHover(std::nullopt, std::nullopt);
    EXPECT_TRUE(hover.isShiftPressed());  // the keyboard's flags outlive the pointer
    EXPECT_FALSE(hover.hoveredSample());
    EXPECT_FALSE(hover.smartRulerPreview());
}

TEST(EditorViewModelOutputTest, HoverOverATurnedPreviewReadsThePixelShownThere) {
    EditorFixture f;
    f.load(quadrants(200, 100));
    HoverReadoutState& hover = f.editor.hoverState();
    hover.setIsOptionPressed(true);
    f.editor.setSelectedTool(EditorTool::rotate);
    f.editor.setRotateAngle(180);

    // The preview's top-left corner shows the image's bottom-right quadrant.
    f.editor.updateHover(QPointF(10.5, 10.5), QPointF(10.5, 10.5));
    ASSERT_TRUE(hover.hoveredSample());
    // A half turn maps (10.5, 10.5) to (200 - 10.5, 100 - 10.5) = (189.5, 89.5), which lies in
    // column 189.
    EXPECT_EQ(hover.hoveredSample()->x, 189);
    EXPECT_GE(hover.hoveredSample()->y, 89);  // the turned bounds may round up by a pixel
    EXPECT_EQ(hover.hoveredSample()->rgbaColor(), (RGBAColor{220 / 255.0, 200 / 255.0, 180 / 255.0, 1}));
    ASSERT_TRUE(hover.hoveredLoupePatch());
    EXPECT_EQ(hover.hoveredLoupePatch()->pixelColor(5, 5), QColor(220, 200, 180));
    EXPECT_EQ(hover.hoveredCanvasPoint(), QPointF(10.5, 10.5));  // the point as the preview reported it

    // A new angle under a still pointer: the loupe follows the turn.
    f.editor.setRotateAngle(0);
    f.editor.refreshLoupeIfHovering();
    EXPECT_EQ(hover.hoveredLoupePatch()->pixelColor(5, 5), QColor(20, 40, 60));

    // A corner that the turn uncovers shows no pixel of the image.
    f.editor.setRotateAngle(45);
    // Each side is (200 + 100) × sin 45°, about 212.1, rounded up to 213.
    ASSERT_EQ(f.editor.geometryPreviewMetrics(QSizeF(200, 100)).canvas, QSizeF(213, 213));
    // The point is about 148 pixels from the canvas centre. Turned back it lies along one of the
    // image's axes, beyond even the half width of 100.
    f.editor.updateHover(QPointF(2, 2), QPointF(2, 2));
    EXPECT_FALSE(hover.hoveredSample());

    // Straightening with auto-crop shows a smaller canvas centred on the image.
    f.editor.setSelectedTool(EditorTool::straighten);
    f.editor.setStraightenAngle(10);
    const GeometryPreview::Metrics straighten = f.editor.geometryPreviewMetrics(QSizeF(200, 100));
    EXPECT_LT(straighten.canvas.width(), 200);
    // Whatever size the auto-crop gives, the centre of its canvas has to fall on the image's
    // centre, (100, 50).
    f.editor.updateHover(QPointF(straighten.canvas.width() / 2, straighten.canvas.height() / 2), QPointF());
    ASSERT_TRUE(hover.hoveredSample());
    EXPECT_EQ(hover.hoveredSample()->x, 100);
    EXPECT_EQ(hover.hoveredSample()->y, 50);

    // Comparing with the original shows it unturned.
    f.editor.setIsComparingOriginal(true);
    EXPECT_EQ(f.editor.geometryPreviewMetrics(QSizeF(200, 100)), (GeometryPreview::Metrics{QSizeF(200, 100), 0, {}}));
}
