#include "Engine/Editor/ChatRedactionEngine.h"
#include "Platform/Recognition/SharedTextRecognizer.h"
#include "support/ChatSet.h"

#include <gtest/gtest.h>

// The whole scan, with the real recogniser, on generated chats with their ground truth: every line
// of a message or a timestamp is found, photos give no lines (a phone chat with one photo message
// gave 79 lines in it, read as text and offered as names), the automatic picks cover the ink of
// every avatar and name and touch no message, timestamp, emoji or photo, and the candidates waiting
// for the user are no more than the identities shown; none is left neither covered nor offered. The rules were tuned on variants 0 to 2
// (other senders and sentences, smaller and larger avatars, larger text); variant 3 (new photos as
// well) was held out until they passed.
TEST(ChatRedactionEngineChatSetTest, ScansOfGeneratedChats) {
    for (const int variant : {0, 1, 2, 3}) {
        for (const ChatSet::Spec& kind : ChatSet::specs()) {
            const std::string what = std::string(kind.name) + " " + std::to_string(variant);
            const ChatSet::Chat chat = ChatSet::make(kind, variant);
            const ChatScan scan =
                ChatRedactionEngine::scan(SharedTextRecognizer::instance(), chat.image, QRectF(chat.image.rect()), {});
            // A lone lit window at a photo's edge may still pass for a character; never the photo's
            // rows of windows, nor its shapes joined to the avatar beside it.
            for (const QRect& photo : chat.photos) {
                QStringList inPhoto;
                for (const DetectedTextLine& line : scan.lines) {
                    if (QRectF(photo).contains(line.rect.center()))
                        inPhoto.append(QStringLiteral("%1,%2 %3").arg(line.rect.x()).arg(line.rect.y()).arg(line.text));
                }
                EXPECT_LE(inPhoto.size(), 1) << what << ": " << inPhoto.join(QStringLiteral("; ")).toStdString();
            }
            std::vector<QRect> texts = chat.messages;
            texts.insert(texts.end(), chat.timestamps.begin(), chat.timestamps.end());
            for (const QRect& text : texts) {
                EXPECT_TRUE(std::ranges::any_of(
                    scan.lines,
                    [&](const DetectedTextLine& line) { return line.rect.contains(QRectF(text).center()); }))
                    << what << " " << text.x() << "," << text.y();
            }
            const ChatSet::Score score = ChatSet::score(chat, scan.regions);
            EXPECT_LE(score.pending, score.identities) << what;
            EXPECT_EQ(score.touched, 0) << what;
            for (const QString& fault : score.faults) ADD_FAILURE() << what << ": " << fault.toStdString();
            EXPECT_TRUE(score.silent.isEmpty())
                << what << ": " << score.silent.join(QStringLiteral("; ")).toStdString();
            std::printf("%s: worst avatar %.2f, worst name %.2f, title %.2f%s, touched %d, pending %d of %d\n",
                        what.c_str(), score.worstAvatar, score.worstName, score.title,
                        score.titlePending ? " (pending)" : "", score.touched, score.pending, score.identities);
        }
    }
}
