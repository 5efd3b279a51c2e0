#include "Engine/Editor/ChatRedactionEngine.h"
#include "Platform/Recognition/SharedTextRecognizer.h"
#include "support/ChatSet.h"

#include <gtest/gtest.h>

// The whole scan, with the real recogniser, on generated chats with their ground truth: every line
// of a message or a timestamp is found, photos give no lines (a phone chat with one photo message
// gave 79 lines in it, read as text and offered as names), and the candidates waiting for the user
// are no more than the identities shown. The scorer's figures are printed (avatars and names are
// still missed: see the note).
TEST(ChatRedactionEngineChatSetTest, ScansOfGeneratedChats) {
    for (const ChatSet::Spec& kind : ChatSet::specs()) {
        const std::string what = kind.name;
        // One of each device and theme: the recogniser takes seconds per image.
        if (what != "phone light group square" && what != "phone dark names inside" &&
            what != "desktop dark one-to-one square")
            continue;
        const ChatSet::Chat chat = ChatSet::make(kind);
        const ChatScan scan =
            ChatRedactionEngine::scan(SharedTextRecognizer::instance(), chat.image, QRectF(chat.image.rect()), {});
        // A lone lit window at a photo's edge may still pass for a character, or a line joining an
        // avatar to the photo beside it; never the photo's rows of windows.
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
                scan.lines, [&](const DetectedTextLine& line) { return line.rect.contains(QRectF(text).center()); }))
                << what << " " << text.x() << "," << text.y();
        }
        const ChatSet::Score score = ChatSet::score(chat, scan.regions);
        EXPECT_LE(score.pending, score.identities) << what;
        std::printf("%s: worst avatar %.2f, worst name %.2f, title %.2f%s, touched %d, pending %d of %d\n",
                    what.c_str(), score.worstAvatar, score.worstName, score.title,
                    score.titlePending ? " (pending)" : "", score.touched, score.pending, score.identities);
    }
}
