/*
 * Checks the undo and redo history of an image document, the return to its original state, and the
 * name it displays. An edit puts a labelled snapshot of the state before it on the undo stack, and
 * undo and redo then move between the two stacks. Snapshots carry annotations and settings as well
 * as the image. The interface language is global, so cases that compare translated text set it
 * first.
 */
#include "Models/Editor/ImageDocument.h"
#include "Models/L10n.h"
#include "Models/Settings/InterfaceLanguage.h"

#include <gtest/gtest.h>

namespace {

// The width serves as the mark by which a test recognises a state.
QImage solid(int width) {
    QImage image(width, 4, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::red);
    return image;
}

}  // namespace

TEST(ImageDocumentTest, HistoryKeepsNewestFortySteps) {
    ImageDocument document(solid(1), std::nullopt, std::nullopt);
    // Makes 41 edits, one more than the history holds. Each label names the edit and its snapshot
    // holds the width before it, so the oldest entry left, "step 3", restores width 2.
    for (int step = 2; step <= 42; ++step) document.apply(solid(step), QStringLiteral("step %1").arg(step), false);
    ASSERT_EQ(document.undoStack.size(), 40u);
    EXPECT_EQ(document.undoStack.front().label, QStringLiteral("step 3"));  // the first edit's snapshot is gone
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(document.undo());
    EXPECT_FALSE(document.undo());
    EXPECT_EQ(document.width(), 2);  // the state after the first edit
    EXPECT_EQ(document.redoStack.size(), 40u);
}

TEST(ImageDocumentTest, UndoRedoRoundTripAndNewEditClearsRedo) {
    ImageDocument document(solid(1), std::nullopt, std::nullopt);
    document.apply(solid(2), QStringLiteral("裁剪"), false);
    document.annotations.push_back(AnnotationItem{});
    document.nextCounterNumber = 5;
    const auto annotationsBefore = document.annotations;

    // The snapshot must come before the change: taken after clear(), it would hold an empty list
    // and undo could not bring the annotation back.
    document.pushUndoSnapshot(QStringLiteral("添加"));
    document.annotations.clear();
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.annotations, annotationsBefore);
    ASSERT_TRUE(document.redo());
    EXPECT_TRUE(document.annotations.empty());
    EXPECT_EQ(document.undoStack.back().label, QStringLiteral("添加"));

    ASSERT_TRUE(document.undo());
    // A new edit after an undo drops the redo entries, and this one also empties the annotations
    // the undo had restored.
    document.apply(solid(9), QStringLiteral("new"), true);
    EXPECT_FALSE(document.redo());
    EXPECT_TRUE(document.annotations.empty());
}

TEST(ImageDocumentTest, UndoOnEmptyHistoryLeavesRedo) {
    ImageDocument document(solid(1), std::nullopt, std::nullopt);
    document.apply(solid(2), QStringLiteral("a"), false);
    ASSERT_TRUE(document.undo());
    // A failed undo must not touch the redo stack.
    EXPECT_FALSE(document.undo());
    EXPECT_EQ(document.redoStack.size(), 1u);
}

TEST(ImageDocumentTest, HistorySharesUnchangedBitmaps) {
    ImageDocument document(solid(3), std::nullopt, std::nullopt);
    document.pushUndoSnapshot(QStringLiteral("a"));
    // constBits() does not detach a shared QImage, so equal pointers mean that the snapshot and
    // the current image use the same pixels.
    EXPECT_EQ(document.undoStack.back().image.constBits(), document.currentImage.constBits());
}

TEST(ImageDocumentTest, RevertToOriginal) {
    ImageDocument fresh(solid(1), std::nullopt, std::nullopt);
    // With nothing to revert, no undo step is added.
    fresh.revertToOriginal();
    EXPECT_TRUE(fresh.undoStack.empty());

    L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
    ImageDocument document(solid(1), std::nullopt, std::nullopt);
    // Settings alone count as a change: the image is untouched, yet reverting records one step
    // that undo can take back.
    document.backdrop.isEnabled = true;
    document.spotlightDimOpacity = 0.3;
    document.revertToOriginal();
    ASSERT_EQ(document.undoStack.size(), 1u);
    EXPECT_EQ(document.undoStack.back().label, QStringLiteral("还原原图"));
    EXPECT_FALSE(document.backdrop.isEnabled);
    EXPECT_EQ(document.spotlightDimOpacity, 0.55);
    EXPECT_TRUE(document.undo());
    EXPECT_TRUE(document.backdrop.isEnabled);
    // The language outlives the test, so English is put back for those that follow.
    L10n::setLanguage(InterfaceLanguage::english);
}

TEST(ImageDocumentTest, DisplayName) {
    // The file's name wins over the given name, which in turn wins over the translated
    // placeholder.
    const ImageDocument fromFile(solid(1), QUrl::fromLocalFile(QStringLiteral("/tmp/a/shot.png")), QStringLiteral("x"));
    EXPECT_EQ(fromFile.displayName(), QStringLiteral("shot.png"));
    EXPECT_EQ(fromFile.sourceDirectoryURL(), QUrl::fromLocalFile(QStringLiteral("/tmp/a")));
    const ImageDocument named(solid(1), std::nullopt, QStringLiteral("korvane_combine.png"));
    EXPECT_EQ(named.displayName(), QStringLiteral("korvane_combine.png"));
    L10n::setLanguage(InterfaceLanguage::english);
    EXPECT_EQ(ImageDocument(solid(1), std::nullopt, std::nullopt).displayName(), QStringLiteral("Untitled Image"));
}
