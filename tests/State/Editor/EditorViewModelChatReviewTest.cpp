/*
 * Checks a chat review in the editor from start to end: leaving it with and without edits, the
 * refusal of output while it is open, applying it, and losing it to a new image. Most tests build
 * a ChatEditor, which installs the discard question and loads a 200 × 100 image, and then call
 * open(), which starts a review and waits until it has settled. Test and editor talk through two
 * plain fields: discard is set before an action, asked is read after it. Edits go into the review
 * itself and reach the annotations only when it is finished with true.
 */
#include "Models/L10n.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// An editor whose discard question answers as told and counts how often it was asked.
struct ChatEditor : EditorFixture {
    int asked = 0;
    bool discard = false;
    ChatEditor() {
        // The lambda reads discard at the moment of the question, so a test can change the answer
        // between two tool switches.
        editor.confirmDiscardChatEdits = [this] {
            ++asked;
            return discard;
        };
        load();
    }
    ChatReview& open(bool wholeImage = true) {
        editor.startChatReview(wholeImage);
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // reference cannot do.
        EXPECT_TRUE(waitFor([&] { return editor.chatReview() && !editor.chatReview()->busy(); }));
        return *editor.chatReview();
    }
};

int blurRegionCount(const EditorViewModel& editor) {
    return int(std::ranges::count_if(editor.annotations(), [](const AnnotationItem& item) {
        return std::holds_alternative<AnnotationKinds::BlurErase>(item.kind);
    }));
}

}  // namespace

TEST(EditorViewModelChatReviewTest, LeavingWithoutEditsNeedsNoQuestion) {
    ChatEditor f;
    EXPECT_TRUE(f.editor.leaveChatReviewIfAllowed());
    f.open();
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::arrowLine));
    EXPECT_EQ(f.editor.chatReview(), nullptr);
    EXPECT_EQ(f.asked, 0);
}

TEST(EditorViewModelChatReviewTest, EditsAreKeptUnlessTheUserDiscardsThem) {
    ChatEditor f;
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::blurErase));
    ChatReview& review = f.open();
    review.add(QRectF(10, 10, 30, 30));
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::arrowLine));
    EXPECT_EQ(f.asked, 1);
    // Comparing addresses proves that the edited review itself survived, not a fresh one in its
    // place.
    EXPECT_EQ(f.editor.chatReview(), &review);
    // A refused switch must also leave the tool alone, or the review would sit open under the
    // arrow tool.
    EXPECT_EQ(f.editor.activeTool(), ActiveEditorTool::annotation(AnnotationTool::blurErase));

    // A new review while the edited one is kept: nothing new is made.
    f.editor.startChatReview(true);
    EXPECT_EQ(f.editor.chatReview(), &review);

    f.discard = true;
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::arrowLine));
    EXPECT_EQ(f.editor.chatReview(), nullptr);
    EXPECT_EQ(f.editor.activeTool(), ActiveEditorTool::annotation(AnnotationTool::arrowLine));
    EXPECT_EQ(blurRegionCount(f.editor), 0);
}

TEST(EditorViewModelChatReviewTest, OutputIsRefusedWhileAReviewIsOpen) {
    ChatEditor f;
    EXPECT_TRUE(f.editor.allowChatReviewOutput());
    f.open();
    EXPECT_FALSE(f.editor.allowChatReviewOutput());
    EXPECT_EQ(f.editor.toastMessage(), L10n::text(QStringLiteral("请先应用或返回模糊面板")));
    EXPECT_FALSE(f.editor.renderExportImage(true));
}

TEST(EditorViewModelChatReviewTest, ApplyingCoversTheConfirmedRegionsOfEnabledKinds) {
    ChatEditor f;
    ChatReview& review = f.open();
    review.add(QRectF(10, 10, 30, 30));
    review.add(QRectF(60, 10, 30, 30));
    review.add(QRectF(120, 10, 1, 1));  // too small to be drawn: refused
    review.setMode(BlurEraseMode::blur);
    f.editor.finishChatReview(true);
    EXPECT_EQ(f.editor.chatReview(), nullptr);
    // Applying is not discarding, so the question must stay unasked even though there were edits.
    EXPECT_EQ(f.asked, 0);
    ASSERT_EQ(blurRegionCount(f.editor), 2);
    const auto& region = std::get<AnnotationKinds::BlurErase>(f.editor.annotations().front().kind);
    EXPECT_EQ(region.mode, BlurEraseMode::blur);
    EXPECT_EQ(region.rect, QRectF(10, 10, 30, 30));
    EXPECT_EQ(f.editor.document()->undoStack.back().label, L10n::text(QStringLiteral("聊天截图隐私")));

    ChatReview& hidden = f.open();
    hidden.add(QRectF(10, 60, 30, 30));
    // The region added by hand disappears with this kind, so applying brings nothing new and the
    // count stays at the 2 from the first pass.
    hidden.setCategoryEnabled(ChatIdentity::avatar, false);
    f.editor.finishChatReview(true);
    EXPECT_EQ(blurRegionCount(f.editor), 2);
}

TEST(EditorViewModelChatReviewTest, ANewImageClosesTheReviewWithoutAsking) {
    ChatEditor f;
    ChatReview& review = f.open();
    review.add(QRectF(10, 10, 30, 30));
    f.load(quadrants(120, 80));
    EXPECT_EQ(f.editor.chatReview(), nullptr);
    EXPECT_EQ(f.asked, 0);
}

TEST(EditorViewModelChatReviewTest, TheScopeIsTheSelectionCarriedToTheBlurTool) {
    struct Case {
        const char* what;
        QRectF selection;
        bool wholeImage;
        QRectF scope;
    };
    // The selection is in fractions and the scope in pixels: 0.1 × 200 = 20, 0.2 × 100 = 20, 0.25
    // × 200 = 50 and 0.5 × 100 = 50.
    const Case cases[] = {
        {"a quarter", QRectF(0.1, 0.2, 0.25, 0.5), false, QRectF(20, 20, 50, 50)},
        {"whole image asked", QRectF(0.1, 0.2, 0.25, 0.5), true, QRectF(0, 0, 200, 100)},
    };
    for (const Case& c : cases) {
        ChatEditor f;
        f.editor.activateSelectionTool();  // the select tool is current: this turns the image marquee on
        ASSERT_TRUE(f.editor.imageMarqueeActive());
        f.editor.setImageSelection(c.selection);
        // The marquee belongs to the select tool, so the selection has to be made before this
        // switch and must outlive it.
        f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::blurErase));
        f.editor.startChatReview(c.wholeImage);
        ASSERT_NE(f.editor.chatReview(), nullptr);
        EXPECT_EQ(f.editor.chatReview()->scope(), c.scope) << c.what;
    }
}
