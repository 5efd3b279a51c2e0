// The chat review on drawn chat screenshots with the real recogniser: every avatar and sender name
// found, no message covered, and after applying, the names unreadable and the messages readable;
// bad input and a cancelled scan end cleanly.
#include "Models/RectMath.h"
#include "Platform/Recognition/TesseractRecognizer.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/EditorTestSupport.h"
#include "support/ChatScreenshots.h"

#include "Platform/WorkerPool.h"
#include <QPainter>
#include <QThreadPool>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using ChatScreenshots::Layout;

namespace {

TesseractRecognizer& sharedTesseract() {
    static TesseractRecognizer recognizer;
    return recognizer;
}

double coverage(const QRectF& covered, const QRect& by) {
    const std::optional<QRectF> overlap = RectMath::intersection(covered, QRectF(by));
    return overlap ? RectMath::area(*overlap) / RectMath::area(QRectF(by)) : 0;
}

}  // namespace

TEST(ChatReviewEndToEndTest, AppliedReviewHidesNamesAndKeepsMessages) {
    struct Case {
        const char* what;
        Layout layout;
        QSize size;
    };
    const Case cases[] = {
        {"bubbles, phone", Layout::bubbles, {1170, 2532}}, {"group, phone", Layout::group, {1170, 2532}},
        {"dark, phone", Layout::dark, {1170, 2532}},       {"bubbles, desktop", Layout::bubbles, {1920, 1080}},
        {"group, desktop", Layout::group, {1920, 1080}},   {"dark, desktop", Layout::dark, {1920, 1080}},
    };
    for (const Case& c : cases) {
        const ChatScreenshots::Screenshot shot = ChatScreenshots::make(c.layout, c.size);
        FakeClipboard clipboard;
        EditorViewModel editor(clipboard, sharedTesseract());
        editor.loadImage(shot.image, QStringLiteral("chat"), std::nullopt);
        editor.startChatReview(true);
        ASSERT_TRUE(waitFor([&] { return editor.chatReview() && !editor.chatReview()->busy(); }, 600000)) << c.what;
        const std::vector<ChatRegion> regions = editor.chatReview()->regions();
        const auto foundBy = [&](const QRect& rect, ChatIdentity kind) {
            return std::ranges::any_of(regions, [&](const ChatRegion& r) {
                return r.kind == kind && r.selected && coverage(r.rect, rect) > 0.8;
            });
        };
        for (const QRect& avatar : shot.avatars)
            EXPECT_TRUE(foundBy(avatar, ChatIdentity::avatar)) << c.what << " avatar at " << avatar.y();
        for (const auto& name : shot.names)
            EXPECT_TRUE(foundBy(name.rect, ChatIdentity::name)) << c.what << " " << name.text.toStdString();
        // What applying covers. A pending candidate is only offered: at desktop size the user's own
        // messages of one length in green bubbles are (their antialiased ink reads as coloured).
        for (const auto& message : shot.messages) {
            for (const ChatRegion& r : regions) {
                if (!r.selected) continue;
                EXPECT_LT(coverage(r.rect, message.rect), 0.1) << c.what << " covers " << message.text.toStdString();
            }
        }

        editor.finishChatReview(true);
        const std::optional<QImage> exported = editor.renderExportImage(true);
        ASSERT_TRUE(exported);
        const auto before = sharedTesseract().recognize(shot.image, {});
        const auto after = sharedTesseract().recognize(*exported, {});
        ASSERT_TRUE(before && after);
        // Every message the recogniser reads on the screenshot it still reads after applying; how
        // many it reads at all is a matter of its accuracy on small text.
        const ChatScreenshots::Reading reading = ChatScreenshots::compare(shot, before->text, after->text);
        EXPECT_EQ(reading.namesNotReadBefore, QStringList()) << c.what;
        EXPECT_EQ(reading.namesStillRead, QStringList()) << c.what;
        EXPECT_EQ(reading.messagesLost, QStringList()) << c.what;
        EXPECT_GE(reading.messagesReadBefore, int(shot.messages.size()) / 2) << c.what;
    }
}

namespace {

// Lines of text from edge to edge, top to bottom.
QImage allText(QSize size) {
    QImage image = ChatTestImages::filled(size.width(), size.height());
    QPainter painter(&image);
    painter.setFont(ChatScreenshots::font(40));
    painter.setPen(Qt::black);
    const QString line = ChatScreenshots::sentences().join(u' ');
    for (int y = 45, i = 0; y < size.height(); y += 56, ++i) painter.drawText(QPoint(-(i % 7) * 60, y), line);
    return image;
}

// A photo: a few large patches of colour blended smoothly.
QImage photo(QSize size) {
    return ChatTestImages::noise(6, 12, 3)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

std::unique_ptr<ChatReview> scanned(const QImage& image) {
    auto review = std::make_unique<ChatReview>(sharedTesseract(), image, QRectF(image.rect()), 0.5);
    review->scan(false);
    EXPECT_TRUE(waitFor([&] { return !review->busy(); }, 600000));
    return review;
}

}  // namespace

// Whatever the image, the scan ends with what it found; the tall scrolling capture in full.
TEST(ChatReviewEndToEndTest, BadInputEndsWithAResult) {
    struct Case {
        const char* what;
        QImage image;
    };
    const Case cases[] = {
        {"blank", ChatTestImages::filled(1170, 2532, QColor(237, 237, 237))},
        {"a 1 × 20000 strip", ChatTestImages::filled(1, 20000, QColor(237, 237, 237))},
        {"a photo without text", photo({1170, 2532})},
        {"all text", allText({1170, 2532})},
    };
    for (const Case& c : cases) {
        const auto review = scanned(c.image);
        EXPECT_EQ(review->progress(), 1) << c.what;
        EXPECT_TRUE(std::ranges::none_of(review->regions(), [](const ChatRegion& r) {
            return r.kind == ChatIdentity::avatar;
        })) << c.what;
        EXPECT_TRUE(std::ranges::none_of(review->regions(), &ChatRegion::selected)) << c.what;
    }

    const ChatScreenshots::Screenshot capture = ChatScreenshots::make(Layout::bubbles, {1170, 20000});
    const auto review = scanned(capture.image);
    const auto found = [&](const QRect& rect, ChatIdentity kind) {
        return std::ranges::any_of(review->regions(), [&](const ChatRegion& r) {
            return r.kind == kind && r.selected && coverage(r.rect, rect) > 0.8;
        });
    };
    for (const QRect& avatar : capture.avatars)
        EXPECT_TRUE(found(avatar, ChatIdentity::avatar)) << "avatar at " << avatar.y();
    for (const auto& name : capture.names)
        EXPECT_TRUE(found(name.rect, ChatIdentity::name)) << name.text.toStdString() << " at " << name.rect.y();
}

// A scan stopped at any point applies nothing, its work ends, and the review takes a new scan.
TEST(ChatReviewEndToEndTest, CancelWorksAtAnyMoment) {
    const QImage capture = ChatScreenshots::make(Layout::group, {1170, 20000}).image;
    const std::function<bool(const ChatReview&)> moments[] = {
        [](const ChatReview&) { return true; },                   // at once
        [](const ChatReview& r) { return r.progress() > 0; },     // after the first tile
        [](const ChatReview& r) { return r.progress() >= 0.5; },  // half way
    };
    ChatReview review(sharedTesseract(), capture, QRectF(capture.rect()), 0.5);
    for (std::size_t i = 0; i < std::size(moments); ++i) {
        review.scan(false);
        ASSERT_TRUE(review.busy());
        ASSERT_TRUE(waitFor([&] { return moments[i](review); }, 600000)) << i;
        review.cancel();
        EXPECT_FALSE(review.busy()) << i;
        EXPECT_TRUE(WorkerPool::shared().waitForDone(60000)) << i;
        QCoreApplication::processEvents();
        EXPECT_TRUE(review.regions().empty()) << i;
        EXPECT_TRUE(review.lines().empty()) << i;
    }
}
