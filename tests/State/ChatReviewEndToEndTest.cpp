// The chat review on drawn chat screenshots with the real recogniser: every avatar and sender name
// found, no message covered, and after applying, the names unreadable and the messages readable.
#include "Models/RectMath.h"
#include "Platform/Recognition/TesseractRecognizer.h"
#include "State/ChatReview.h"
#include "State/EditorTestSupport.h"
#include "support/ChatScreenshots.h"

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

QString withoutSpaces(QString text) {
    return text.remove(u' ').remove(u'\n');
}

}  // namespace

TEST(ChatReviewEndToEndTest, AppliedReviewHidesNamesAndKeepsMessages) {
    struct Case {
        const char* what;
        Layout layout;
        QSize size;
    };
    const Case cases[] = {
        {"bubbles, phone", Layout::bubbles, {1170, 2532}},
        {"group, phone", Layout::group, {1170, 2532}},
        {"dark, phone", Layout::dark, {1170, 2532}},
        {"bubbles, desktop", Layout::bubbles, {1920, 1080}},
        {"group, desktop", Layout::group, {1920, 1080}},
        {"dark, desktop", Layout::dark, {1920, 1080}},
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
        for (const QRect& avatar : shot.avatars) EXPECT_TRUE(foundBy(avatar, ChatIdentity::avatar)) << c.what << " avatar at " << avatar.y();
        for (const auto& name : shot.names) EXPECT_TRUE(foundBy(name.rect, ChatIdentity::name)) << c.what << " " << name.text.toStdString();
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
        const auto read = sharedTesseract().recognize(*exported, {});
        ASSERT_TRUE(before && read);
        const QString original = withoutSpaces(before->text);
        const QString text = withoutSpaces(read->text);
        for (const auto& name : shot.names) {
            EXPECT_TRUE(original.contains(withoutSpaces(name.text))) << c.what << " " << name.text.toStdString();
            EXPECT_FALSE(text.contains(withoutSpaces(name.text))) << c.what << " " << name.text.toStdString();
        }
        // Every message the recogniser reads on the screenshot it still reads after applying; how
        // many it reads at all is a matter of its accuracy on small text.
        int readable = 0;
        for (const auto& message : shot.messages) {
            const QString words = withoutSpaces(message.text);
            if (!original.contains(words)) continue;
            ++readable;
            EXPECT_TRUE(text.contains(words)) << c.what << " " << message.text.toStdString();
        }
        EXPECT_GE(readable, int(shot.messages.size()) / 2) << c.what;
    }
}
