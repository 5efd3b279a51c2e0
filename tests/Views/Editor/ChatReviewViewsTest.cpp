/*
 * Checks that the inspector, the page with its footer, the editor's side pane and the drawing
 * overlay agree with the state of a chat review. Some tests build a review of their own and hand
 * it to a view, while others let the view model start one and watch it appear and end. Changes
 * made through the review must show up in the views, and clicks or drags in the views must change
 * the review. Scans finish later, so tests that start one wait until the review is no longer busy.
 */
#include "Models/L10n.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/EditorTestSupport.h"
#include "Views/Common/RemoveBadge.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Editor/ChatReviewInspector.h"
#include "Views/Editor/ChatReviewOverlay.h"
#include "Views/Editor/ChatReviewPage.h"
#include "Views/Editor/EditorInspectorView.h"
#include "Views/Editor/InspectorDetailPage.h"
#include "Views/Common/InspectorToggle.h"
#include "Views/Editor/PointerEvents.h"

#include <QProgressBar>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// Looks the key up as the views' texts are looked up, so expectations do not depend on one
// interface language.
QString tr(const char* key) { return L10n::text(QString::fromUtf8(key)); }

// The views here are not put on screen, so isVisible would be false for their children whatever
// the state. isHidden reports whether the widget itself was hidden.
bool shown(const QWidget* w) { return !w->isHidden(); }

// The recognizer is declared before the view model and the review because both are built with it.
// The review member is separate from the one that vm.chatReview() returns. By default its scope
// covers the whole 200 by 100 image.
struct Review {
    FakeClipboard clipboard;
    FakeTextRecognizer recognizer;
    EditorViewModel vm{clipboard, recognizer};
    ChatReview review;
    explicit Review(QRectF scope = QRectF(0, 0, 200, 100)) : review(recognizer, quadrants(200, 100), scope, 0.5) {}
};

}  // namespace

TEST(ChatReviewViewsTest, InspectorItemsFollowTheReview) {
    // A scope of the left half, 100 of 200 wide, makes this a selection, so the page must offer to
    // scan the whole image.
    Review r(QRectF(0, 0, 100, 100));
    ChatReviewInspector page(r.vm, r.review);
    EXPECT_EQ(page.scopeLine()->text(), tr("扫描范围：当前选区"));
    EXPECT_TRUE(shown(page.scanWholeButton()));
    EXPECT_FALSE(page.sampleButton()->isEnabled());  // nothing to pick yet
    EXPECT_TRUE(shown(page.noCandidates()));
    EXPECT_EQ(page.pendingCount()->text(), L10n::text(QStringLiteral("待确认 %1$@ 处"), QStringLiteral("0")));
    EXPECT_TRUE(shown(page.usageHint()));
    EXPECT_FALSE(shown(page.matchCount()));
    EXPECT_FALSE(shown(page.pickPrompt()));
    EXPECT_FALSE(shown(page.methodRow()));

    // The region is added to the review, not through the page, so the page has to notice the
    // change by itself.
    r.review.add(QRectF(10, 10, 30, 30));
    EXPECT_FALSE(shown(page.noCandidates()));
    EXPECT_TRUE(page.sampleButton()->isEnabled());
    page.sampleButton()->click();
    EXPECT_EQ(page.sampleButton()->label(), tr("取消查找"));
    EXPECT_TRUE(shown(page.pickPrompt()));
    EXPECT_FALSE(shown(page.usageHint()));

    // Switching every kind off while picking: the search ends, the regions stay.
    page.categorySwitch(ChatIdentity::avatar)->click();
    EXPECT_FALSE(r.review.categories().contains(ChatIdentity::avatar));
    EXPECT_EQ(page.sampleButton()->label(), tr("查找相同项"));
    EXPECT_FALSE(page.sampleButton()->isEnabled());
    EXPECT_FALSE(shown(page.noCandidates()));
}

TEST(ChatReviewViewsTest, WholeImageScopeHasNoWholeImageButton) {
    Review r;
    ChatReviewInspector page(r.vm, r.review);
    EXPECT_EQ(page.scopeLine()->text(), tr("扫描范围：整图"));
    EXPECT_FALSE(shown(page.scanWholeButton()));
}

// The gated recognizer holds the scan open until release(), which gives the test a stable moment
// to look at the busy state. The view model gets a plain recognizer, so nothing else waits on the
// gate.
TEST(ChatReviewViewsTest, WhileScanningButtonsWaitAndProgressShows) {
    FakeClipboard clipboard;
    FakeTextRecognizer plain;
    EditorViewModel vm{clipboard, plain};
    GatedRecognizer gated;
    ChatReview review(gated, quadrants(200, 100), QRectF(0, 0, 200, 100), 0.5);
    ChatReviewInspector page(vm, review);
    review.scan(false);
    EXPECT_FALSE(page.rescanButton()->isEnabled());
    EXPECT_FALSE(page.sampleButton()->isEnabled());
    EXPECT_TRUE(shown(page.progress()));
    EXPECT_FALSE(shown(page.noCandidates()));
    gated.release();
    ASSERT_TRUE(waitFor([&] { return !review.busy(); }));
    EXPECT_TRUE(page.rescanButton()->isEnabled());
    EXPECT_FALSE(shown(page.progress()));
    EXPECT_TRUE(shown(page.noCandidates()));
}

TEST(ChatReviewViewsTest, FooterCountsCoveredRegionsAndApplies) {
    Review r;
    r.vm.loadImage(quadrants(200, 100), QStringLiteral("t"), std::nullopt);
    r.vm.startChatReview(true);
    // The review must exist and have finished its scan before it is dereferenced and the footer is
    // built from it.
    ASSERT_TRUE(waitFor([&] { return r.vm.chatReview() && !r.vm.chatReview()->busy(); }));
    // This reference belongs to the view model's review, which is gone once apply is clicked, so
    // it is not used after that.
    ChatReview& review = *r.vm.chatReview();
    std::unique_ptr<InspectorDetailPage> page(ChatReviewPage::make(r.vm, review, nullptr));
    auto* count = page->findChild<StudioLabel*>(QStringLiteral("coveredCount"));
    auto* apply = page->findChild<StudioBorderedButton*>(QStringLiteral("applyButton"));
    ASSERT_TRUE(count && apply);
    EXPECT_FALSE(apply->isEnabled());
    review.add(QRectF(10, 10, 30, 30));
    EXPECT_EQ(count->text(), L10n::text(QStringLiteral("已遮挡 %1$@ 处"), QStringLiteral("1")));
    EXPECT_TRUE(apply->isEnabled());
    apply->click();
    EXPECT_EQ(r.vm.chatReview(), nullptr);
    // The one covered region has become one annotation on the image.
    EXPECT_EQ(r.vm.annotations().size(), 1U);
}

// The entry row appears with the blur tool. Clicking it starts a review and swaps the pane's
// normal panels for the review page; the back button ends the review and brings the panels back.
TEST(ChatReviewViewsTest, InspectorPaneShowsTheEntryRowAndThePage) {
    Review r;
    r.vm.loadImage(quadrants(200, 100), QStringLiteral("t"), std::nullopt);
    EditorInspectorView pane(r.vm);
    EXPECT_FALSE(shown(pane.chatReviewEntry()));
    r.vm.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::blurErase));
    EXPECT_TRUE(shown(pane.chatReviewEntry()));
    pane.chatReviewEntry()->click();
    ASSERT_NE(r.vm.chatReview(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !r.vm.chatReview()->busy(); }));
    ASSERT_NE(pane.chatReviewPage(), nullptr);
    EXPECT_FALSE(shown(pane.panelArea()));
    // The cast is unchecked and relies on the review page being an InspectorDetailPage, which is
    // what gives access to the back button.
    static_cast<InspectorDetailPage*>(pane.chatReviewPage())->backButton()->click();
    EXPECT_EQ(r.vm.chatReview(), nullptr);
    EXPECT_TRUE(shown(pane.panelArea()));
}

TEST(ChatReviewViewsTest, OverlayClicksDrawsAndRemoves) {
    Review r;
    ChatReviewOverlay overlay(r.review);
    // The canvas at half size, the image inset by 20 pixels of backdrop.
    overlay.resize(120, 70);
    // An overlay point maps to the image as twice its value minus 20. Overlay (10, 10) is
    // therefore image (0, 0).
    overlay.setCanvasLayout({QSizeF(240, 140), QRectF(20, 20, 200, 100)});
    EXPECT_EQ(overlay.toImage({10, 10}), QPointF(0, 0));

    PointerEvents::drag(overlay, {20, 20}, {40, 40});  // image (20, 20) to (60, 60)
    ASSERT_EQ(r.review.regions().size(), 1U);
    EXPECT_EQ(r.review.regions()[0].rect, QRectF(20, 20, 40, 40));

    PointerEvents::drag(overlay, {60, 60}, {50, 50});  // drawn up and left
    ASSERT_EQ(r.review.regions().size(), 2U);
    // The drag runs from image (100, 100) to (80, 80), and the stored rectangle is normalized to a
    // positive size of 20 by 20.
    EXPECT_EQ(r.review.regions()[1].rect, QRectF(80, 80, 20, 20));

    // Overlay (25, 25) is image (30, 30), inside the first box, which spans 20 to 60 both ways.
    PointerEvents::drag(overlay, {25, 25}, {45, 30});  // starts on a box: adds nothing
    EXPECT_EQ(r.review.regions().size(), 2U);
    PointerEvents::drag(overlay, {100, 20}, {102, 21});  // shorter than 4 pt: a click, nothing drawn
    EXPECT_EQ(r.review.regions().size(), 2U);

    // Hovering a confirmed box shows its badge 9 pt inside its top-right corner.
    PointerEvents::send(overlay, QEvent::MouseMove, {30, 30}, Qt::NoButton);
    EXPECT_EQ(overlay.hoveredID(), r.review.regions()[0].id);
    ASSERT_TRUE(shown(overlay.badge()));
    // The box's top-right corner is image (60, 20), which is overlay (40, 20). Moving 9 left and 9
    // down gives (31, 29).
    EXPECT_EQ(QRectF(overlay.badge()->geometry()).center(), QPointF(31, 29));
    overlay.badge()->click();
    EXPECT_EQ(r.review.regions().size(), 1U);
    // With its box removed, the badge must not stay behind.
    EXPECT_FALSE(shown(overlay.badge()));
}
