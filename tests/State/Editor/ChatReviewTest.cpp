#include "State/Editor/ChatReview.h"

#include "Models/RectMath.h"
#include "Platform/WorkerPool.h"
#include "State/Editor/EditorTestSupport.h"
#include "support/ChatTestImages.h"
#include "support/fakes/BarTextRecognizer.h"

#include <QThreadPool>

#include <gtest/gtest.h>

using namespace ChatTestImages;
using EditorTestSupport::waitFor;

namespace {

// A drawn box centred on the first recognised line.
QRectF overFirstLine(const ChatReview& review, QSizeF size) {
    // The review must hold at least one recognised line, so call this only after a finished scan.
    // The first line is the top Alice name, and callers rely on that text.
    const QPointF c = review.lines().front().rect.center();
    return {c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height()};
}

// A 750 × 1200 chat: the same avatar beside Alice twice and another beside Bob, each name with a
// message below except the last Alice.
struct ChatFixture {
    QImage image = filled(750, 1200);
    BarTextRecognizer recognizer;

    // Rows sit at 202, 454 and 702, with avatars 80 px square at x = 22. Growing by 2 gives boxes
    // of 84 px at x = 20 and tops 200, 452 and 700, which is why the pattern search test can
    // expect exactly (20, 700, 84, 84). Rows one and three share a noise seed and so are
    // identical.
    ChatFixture() {
        const QImage alice = smoothNoise(80, 1);
        const QImage bob = smoothNoise(80, 2);
        // Avatar boxes grown by 2 then start on multiples of 4.
        const int tops[] = {202, 454, 702};
        for (int i = 0; i < 3; ++i) {
            paste(image, i == 1 ? bob : alice, {22, tops[i]});
            fillText(image, QRectF(117, tops[i], 120, 24));
            if (i < 2) fillText(image, QRectF(117, tops[i] + 40, 300, 30));
        }
        recognizer.tagWithImageHeight = false;
        // Width tells messages from names: message bars are 300 px wide, name bars 120. Position
        // then tells the names apart, since only the middle row, at 454, falls between 400 and
        // 600. Moving or resizing the painted bars means changing these limits too.
        recognizer.nameOf = [](QRect box) {
            if (box.width() > 200) return QStringLiteral("see you");
            return box.top() > 400 && box.top() < 600 ? QStringLiteral("Bob") : QStringLiteral("Alice");
        };
    }

    // The review keeps using the fixture's recogniser, so the fixture has to outlive it; the tests
    // declare the fixture first for that reason.
    std::unique_ptr<ChatReview> scanned(QRectF scope = QRectF(0, 0, 750, 1200)) {
        auto review = std::make_unique<ChatReview>(recognizer, image, scope, 0.5);
        review->scan(false);
        // An ASSERT cannot be used in a function that returns a value, so a timeout is recorded as
        // a failure and the review is still returned, possibly busy.
        EXPECT_TRUE(waitFor([&] { return !review->busy(); }, 60000));
        return review;
    }
};

// The part of a region that can be written down in advance. Ids and rectangles are left out, so
// two scans of one picture can be compared through it.
struct Found {
    ChatIdentity kind;
    bool selected;
    QString text;
    friend bool operator==(const Found&, const Found&) = default;
};

// Keeps the order of the regions, so comparisons check order as well. Missing text becomes an
// empty string, so an expected {} does not tell the two apart.
std::vector<Found> summary(const std::vector<ChatRegion>& regions) {
    std::vector<Found> result;
    for (const ChatRegion& r : regions) result.push_back({r.kind, r.selected, r.text.value_or(QString())});
    return result;
}

// The text must be present, because the search result is dereferenced unchecked. The reference
// points into the review's own list and may dangle once regions are added, removed or rescanned.
const ChatRegion& firstOf(const ChatReview& review, const QString& text) {
    return *std::ranges::find_if(review.regions(), [&](const ChatRegion& r) { return r.text == text; });
}

}  // namespace

TEST(ChatReviewTest, ScanFindsAvatarsAndNames) {
    ChatFixture chat;
    const auto review = chat.scanned();
    // Regions come row by row, avatar before name. The last Alice has no message below her, so she
    // is offered unselected instead of being taken as a sure name.
    const std::vector<Found> expected{
        {ChatIdentity::avatar, true, {}}, {ChatIdentity::name, true, QStringLiteral("Alice")},
        {ChatIdentity::avatar, true, {}}, {ChatIdentity::name, true, QStringLiteral("Bob")},
        {ChatIdentity::avatar, true, {}}, {ChatIdentity::name, false, QStringLiteral("Alice")},
    };
    EXPECT_EQ(summary(review->regions()), expected);
    // Three names and two messages.
    EXPECT_EQ(review->lines().size(), 5U);
    EXPECT_FALSE(review->hasManualEdits());
    EXPECT_EQ(review->progress(), 1);
}

TEST(ChatReviewTest, RescanReplacesOrMerges) {
    ChatFixture chat;
    const auto review = chat.scanned();
    // A copy, since the later scans change the review's own list.
    const std::vector<ChatRegion> first = review->regions();
    review->add(QRectF(500, 1000, 60, 60));
    review->remove(first[0].id);
    // One box drawn and one avatar removed leave the count at six.
    ASSERT_EQ(review->regions().size(), first.size());

    // Merging: the removed avatar comes back as a candidate; the drawn box stays.
    review->scan(true);
    ASSERT_TRUE(waitFor([&] { return !review->busy(); }, 60000));
    // Regions already in the list are not added twice, so the merge appends just the removed
    // avatar, giving seven.
    ASSERT_EQ(review->regions().size(), first.size() + 1);
    const ChatRegion& back = review->regions().back();
    EXPECT_EQ(back.rect, first[0].rect);
    EXPECT_TRUE(back.pending);
    EXPECT_FALSE(back.selected);

    // Not merging: everything earlier is gone.
    review->scan(false);
    ASSERT_TRUE(waitFor([&] { return !review->busy(); }, 60000));
    EXPECT_EQ(summary(review->regions()), summary(first));
    EXPECT_TRUE(std::ranges::none_of(review->regions(), &ChatRegion::isManual));
}

TEST(ChatReviewTest, RefusedScans) {
    ChatFixture chat;
    // A scope of zero width leaves nothing to scan, so busy() never turns true.
    ChatReview empty(chat.recognizer, chat.image, QRectF(10, 10, 0, 40), 0.5);
    empty.scan(false);
    EXPECT_FALSE(empty.busy());

    EditorTestSupport::GatedRecognizer gated;
    ChatReview review(gated, chat.image, QRectF(0, 0, 750, 1200), 0.5);
    review.scan(false);
    EXPECT_TRUE(review.busy());
    review.scan(true);  // refused while busy
    // Waits until the recogniser has really been entered, so that the cancel lands in the middle
    // of its call and not before the work starts.
    ASSERT_TRUE(waitFor([&] { return gated.calls() == 1; }));
    review.cancel();
    EXPECT_FALSE(review.busy());
    // The result is set before the gate opens, so the cancelled scan does come back with text that
    // could wrongly be applied.
    gated.inner.setResult(FakeTextRecognizer::textOf({QStringLiteral("Alice")}));
    gated.release();
    WorkerPool::shared().waitForDone();
    // The worker's result may reach this thread as a queued event, so the queue is drained before
    // checking that nothing arrived. The second pass takes events left by the first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // A cancelled scan applies nothing.
    EXPECT_TRUE(review.regions().empty());
    EXPECT_TRUE(review.lines().empty());
    // One call in all shows that the scan requested while busy was dropped, not queued.
    EXPECT_EQ(gated.calls(), 1);
}

TEST(ChatReviewTest, ClickConfirmsAndRemoveTakesOnlyConfirmed) {
    ChatFixture chat;
    const auto review = chat.scanned();
    // Copied, because the click and the removal below change the list while the id and rectangle
    // are still needed.
    const ChatRegion pending = review->regions().back();
    ASSERT_TRUE(pending.pending);
    review->remove(pending.id);  // a candidate cannot be removed
    EXPECT_EQ(review->regions().size(), 6U);
    EXPECT_FALSE(review->hasManualEdits());

    review->click(pending.rect.center());
    EXPECT_TRUE(review->regions().back().selected);
    EXPECT_FALSE(review->regions().back().pending);
    EXPECT_TRUE(review->hasManualEdits());
    const std::vector<ChatRegion> before = review->regions();
    review->click(pending.rect.center());  // already confirmed
    EXPECT_EQ(review->regions(), before);

    review->remove(pending.id);
    EXPECT_EQ(review->regions().size(), 5U);
    // No search has run, so there is no count at all, which differs from a search that found 0.
    EXPECT_FALSE(review->matchCount());
}

TEST(ChatReviewTest, RegionAtPrefersTheSmallestEnabledRegion) {
    ChatFixture chat;
    ChatReview review(chat.recognizer, chat.image, QRectF(0, 0, 750, 1200), 0.5);
    review.add(QRectF(100, 100, 20, 20));
    // Lies inside the first box but covers just 100 of its 400 square pixels, so it stands beside
    // it and does not replace it as a near repeat would.
    review.add(QRectF(105, 105, 10, 10));
    ASSERT_EQ(review.regions().size(), 2U);
    EXPECT_EQ(review.regionAt({110, 110})->rect, QRectF(105, 105, 10, 10));
    EXPECT_EQ(review.regionAt({102, 102})->rect, QRectF(100, 100, 20, 20));
    EXPECT_FALSE(review.regionAt({120, 110}));  // the right edge is outside
    // Both boxes were drawn over no text and so count as avatars; switching that kind off hides
    // both from hit testing.
    review.setCategoryEnabled(ChatIdentity::avatar, false);
    EXPECT_FALSE(review.regionAt({110, 110}));
}

TEST(ChatReviewTest, DrawnBoxes) {
    struct Case {
        const char* what;
        std::optional<QSizeF> overLine;
        QRectF box;
        std::optional<Found> added;
    };
    // A box becomes a name only when it is wide and lies over a line. A square one over a line is
    // an avatar but still carries the line's text. The last case has negative sizes and spans 500
    // to 560 across and 1100 to 1120 down.
    const Case cases[] = {
        {"2 px high", std::nullopt, QRectF(600, 1000, 40, 2), std::nullopt},
        {"wide over a line", QSizeF(60, 20), {}, Found{ChatIdentity::name, true, QStringLiteral("Alice")}},
        {"square over a line", QSizeF(40, 40), {}, Found{ChatIdentity::avatar, true, QStringLiteral("Alice")}},
        {"wide over nothing", std::nullopt, QRectF(500, 1000, 60, 20), Found{ChatIdentity::avatar, true, {}}},
        {"drawn up and left", std::nullopt, QRectF(560, 1120, -60, -20), Found{ChatIdentity::avatar, true, {}}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh review, because the edit flag from an earlier case would spoil
        // the check on the rejected box.
        ChatFixture chat;
        const auto review = chat.scanned();
        const std::size_t count = review->regions().size();
        const QRectF box = c.overLine ? overFirstLine(*review, *c.overLine) : c.box;
        review->add(box);
        if (!c.added) {
            EXPECT_EQ(review->regions().size(), count) << c.what;
            EXPECT_FALSE(review->hasManualEdits()) << c.what;
            continue;
        }
        ASSERT_EQ(review->regions().size(), count + 1) << c.what;
        const ChatRegion& added = review->regions().back();
        EXPECT_EQ(summary({added}).front(), *c.added) << c.what;
        EXPECT_TRUE(added.isManual);
        EXPECT_EQ(added.rect, RectMath::integral(box)) << c.what;
        EXPECT_TRUE(review->hasManualEdits());
    }
}

TEST(ChatReviewTest, DrawnBoxIsClippedReEnablesItsKindAndReplacesARepeat) {
    ChatFixture chat;
    ChatReview review(chat.recognizer, chat.image, QRectF(100, 100, 400, 400), 0.5);
    review.add(QRectF(80.5, 90, 40, 40));
    ASSERT_EQ(review.regions().size(), 1U);
    // Across, 80.5 to 120.5 widens to 80 to 121 and is cut at the scope's left edge to 100 to 121,
    // so 21 wide. Down, 90 to 130 is cut to 100 to 130, so 30 high.
    EXPECT_EQ(review.regions()[0].rect, QRectF(100, 100, 21, 30));  // widened to whole pixels first

    review.setCategoryEnabled(ChatIdentity::avatar, false);
    // Drawing a box of a hidden kind switches the kind back on; otherwise the new box could not be
    // clicked.
    review.add(QRectF(200, 200, 100, 100));
    EXPECT_TRUE(review.categories().contains(ChatIdentity::avatar));
    const QUuid old = review.regions().back().id;
    review.add(QRectF(205, 205, 90, 90));  // 81 % of the first box
    ASSERT_EQ(review.regions().size(), 2U);
    // The count stays at two with a new id: the older box was replaced, not resized.
    EXPECT_NE(review.regions().back().id, old);
    EXPECT_EQ(review.regions().back().rect, QRectF(205, 205, 90, 90));
}

TEST(ChatReviewTest, ModeAndCategoryChangesCountAsEdits) {
    ChatFixture chat;
    ChatReview review(chat.recognizer, chat.image, QRectF(0, 0, 750, 1200), 0.5);
    // Choosing opaque on a fresh review changes nothing that counts as an edit, while the switch
    // to blur does.
    review.setMode(BlurEraseMode::opaque);
    EXPECT_FALSE(review.hasManualEdits());
    review.setMode(BlurEraseMode::blur);
    EXPECT_TRUE(review.hasManualEdits());
}

TEST(ChatReviewTest, SamplingStates) {
    ChatFixture chat;
    ChatReview none(chat.recognizer, chat.image, QRectF(0, 0, 750, 1200), 0.5);
    // With no regions there is nothing to pick, so sampling does not start.
    none.beginSampling();
    EXPECT_EQ(none.sampling(), ChatReviewSampling::idle());

    const auto review = chat.scanned();
    review->add(overFirstLine(*review, QSizeF(60, 20)));  // a drawn box over Alice's line carries her text
    review->beginSampling();
    EXPECT_EQ(review->sampling(), ChatReviewSampling::picking());
    review->click({5, 5});  // outside every region
    EXPECT_EQ(review->sampling(), ChatReviewSampling::picking());
    const ChatRegion drawn = review->regions().back();
    // The drawn box overlaps the scanned name, and the click goes to the smaller of the two, the
    // drawn one. Being drawn and having text, it can be searched either way, so the review asks
    // for the method.
    review->click(drawn.rect.center());
    EXPECT_EQ(review->sampling(), ChatReviewSampling::chooseMethod(drawn.id));
    review->click(drawn.rect.center());
    EXPECT_EQ(review->sampling(), ChatReviewSampling::chooseMethod(drawn.id));
    // Changing a kind ends sampling even when the sampled region is of another kind.
    review->setCategoryEnabled(ChatIdentity::title, false);
    EXPECT_EQ(review->sampling(), ChatReviewSampling::idle());
}

TEST(ChatReviewTest, SearchByTextFindsTheSameNameBesideAvatars) {
    ChatFixture chat;
    const auto review = chat.scanned();
    const ChatRegion& alice = firstOf(*review, QStringLiteral("Alice"));
    const std::size_t before = review->regions().size();
    review->beginSampling();
    review->click(alice.rect.center());
    // A scanned name is searched by its text without asking for a method, and the search is over
    // when click returns, so no wait is needed.
    EXPECT_EQ(review->sampling(), ChatReviewSampling::idle());
    // The other Alice is a region already: counted, not added again.
    EXPECT_EQ(review->matchCount(), 1);
    EXPECT_EQ(review->regions().size(), before);

    const ChatRegion& bob = firstOf(*review, QStringLiteral("Bob"));
    review->beginSampling();
    review->click(bob.rect.center());
    // Bob appears once, and the sampled region itself is not counted.
    EXPECT_EQ(review->matchCount(), 0);
}

TEST(ChatReviewTest, SearchByPatternAddsTheOtherCopiesAsCandidates) {
    ChatFixture chat;
    const auto review = chat.scanned();
    // Index 4 is the third row's avatar, as the list runs avatar, name for each row. Removing it
    // leaves its copy free to be found again.
    review->remove(review->regions()[4].id);  // the second Alice avatar
    review->add(QRectF(20, 200, 84, 84));     // drawn over the first, no text: searched by pattern
    const std::size_t before = review->regions().size();
    review->beginSampling();
    // The centre of the drawn box: 20 + 42 and 200 + 42.
    review->click({62, 242});
    EXPECT_TRUE(review->busy());
    ASSERT_TRUE(waitFor([&] { return !review->busy(); }, 60000));
    // Bob's avatar comes from another noise seed and does not match, leaving the copy 500 px
    // further down.
    EXPECT_EQ(review->matchCount(), 1);
    ASSERT_EQ(review->regions().size(), before + 1);
    const ChatRegion& found = review->regions().back();
    EXPECT_EQ(found.kind, ChatIdentity::avatar);
    EXPECT_TRUE(found.pending);
    EXPECT_EQ(found.rect, QRectF(20, 700, 84, 84));
}

TEST(ChatReviewTest, PatternSearchOfANameAddsNoHiddenAvatars) {
    for (const bool avatarsOn : {true, false}) {
        ChatFixture chat;
        const auto review = chat.scanned();
        review->add(overFirstLine(*review, QSizeF(60, 20)));
        const ChatRegion drawn = review->regions().back();
        ASSERT_EQ(drawn.kind, ChatIdentity::name);
        // Set before sampling begins, since changing a kind during sampling would cancel it.
        review->setCategoryEnabled(ChatIdentity::avatar, avatarsOn);
        const std::size_t before = review->regions().size();
        review->beginSampling();
        review->click(drawn.rect.center());
        ASSERT_EQ(review->sampling(), ChatReviewSampling::chooseMethod(drawn.id));
        // Passing true selects the pattern search, which runs in the background.
        review->chooseMethod(true);
        ASSERT_TRUE(waitFor([&] { return !review->busy(); }, 60000));
        // The same strokes stand in the other lines: avatar-kind matches, shown only with avatars on.
        if (avatarsOn) {
            // A missing count is read as 0 and so fails this check too.
            EXPECT_GT(review->matchCount().value_or(0), 0);
            EXPECT_GT(review->regions().size(), before);
        } else {
            // The search did finish, so the count is 0 and not absent; matches of the hidden kind
            // are neither counted nor added.
            EXPECT_EQ(review->matchCount(), 0);
            EXPECT_EQ(review->regions().size(), before);
        }
    }
}

TEST(ChatReviewTest, CursorRules) {
    ChatFixture chat;
    // The scope is smaller than the picture, so (500, 500) is on the image yet outside the review
    // and shows the plain arrow.
    ChatReview review(chat.recognizer, chat.image, QRectF(0, 0, 400, 400), 0.5);
    review.add(QRectF(100, 100, 20, 20));
    EXPECT_EQ(review.cursor({110, 110}, false), Qt::PointingHandCursor);
    // The flag gives the drawing cross even over a region, where the hand would otherwise show.
    EXPECT_EQ(review.cursor({110, 110}, true), Qt::CrossCursor);
    EXPECT_EQ(review.cursor({300, 300}, false), Qt::CrossCursor);
    EXPECT_EQ(review.cursor({500, 500}, false), Qt::ArrowCursor);
    review.beginSampling();
    // While sampling, empty space inside the scope offers nothing to pick, so the cross gives way
    // to the arrow.
    EXPECT_EQ(review.cursor({300, 300}, false), Qt::ArrowCursor);
}
