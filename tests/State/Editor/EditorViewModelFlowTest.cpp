/*
 * Takes one picture through the whole editor, from a file on disk to the same file overwritten,
 * with real loading and saving and a fake clipboard. Loading, copying and saving finish later than
 * their calls return, so each is followed by its own wait before the result is read. The cropped
 * image kept after the undo is the reference for both outputs.
 */
#include "State/Editor/EditorViewModel.h"

#include "EditorTestSupport.h"
#include "Engine/ImageIOHelper.h"
#include "support/TempDir.h"
#include "support/ImageLoads.h"
#include "support/HangFence.h"

#include <QTest>

#include "support/OutputWaits.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

// A saved capture opened in the editor, annotated, cropped, turned, undone, copied and saved over.
TEST(EditorViewModelFlowTest, CaptureIsEditedCopiedAndSaved) {
    TempHome home;
    const QString path = home.file(QStringLiteral("capture.png"));
    ASSERT_TRUE(quadrants(400, 200).save(path));
    EditorFixture f;
    f.editor.loadImage(QUrl::fromLocalFile(path));
    ASSERT_TRUE(waitForImages(f.editor.imageLoader()));
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::select));
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("Opened capture.png"));

    // An opaque cover over the top-left quadrant's corner, then a crop to the left half.
    f.editor.addAnnotation(
        {QUuid::createUuid(), AnnotationKinds::BlurErase{{0, 0, 50, 50}, BlurEraseMode::opaque, 1}, std::nullopt},
        true);
    f.editor.setActiveTool(ActiveEditorTool::geometry(EditorTool::crop));
    f.editor.setCropRect(QRectF(0, 0, 0.5, 1));
    f.editor.applyCrop();
    // Half of the 400 pixels of width is 200, with the height unchanged.
    ASSERT_EQ(f.editor.document()->currentImage.size(), QSize(200, 200));
    f.editor.setActiveTool(ActiveEditorTool::geometry(EditorTool::rotate));
    f.editor.rotateRight90();
    // A square keeps its size when turned, so the turn shows only in the pixels. The undo takes it
    // back, and the comparison with the saved file checks what is left.
    EXPECT_EQ(f.editor.document()->currentImage.size(), QSize(200, 200));
    f.editor.undo();
    const QImage cropped = f.editor.document()->currentImage;
    EXPECT_TRUE(f.editor.annotations().empty());  // burnt in by the crop

    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::select));
    f.editor.copyToClipboard();
    ASSERT_TRUE(waitForOutput(f.editor.outputJob()));
    ASSERT_EQ(f.clipboard.written.size(), 1);
    EXPECT_EQ(f.clipboard.written[0], cropped);
    // True means only that the save has begun; the file is complete once isSavingOverwrite() turns
    // false.
    ASSERT_TRUE(f.editor.saveOverwriteOriginal());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.editor.isSavingOverwrite(); }, hangFence(20000)));

    const auto saved = ImageIOHelper::loadImage(path);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), QSize(200, 200));
    // The three points lie inside the 50 × 50 cover, right of it, and in the lower quadrant.
    EXPECT_EQ(saved->pixelColor(10, 10), QColor(51, 51, 51));   // the cover
    EXPECT_EQ(saved->pixelColor(100, 10), QColor(20, 40, 60));  // untouched top-left quadrant
    EXPECT_EQ(saved->pixelColor(100, 150), QColor(20, 200, 60));
    EXPECT_EQ(*saved, cropped);
}
