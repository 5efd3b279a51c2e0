#include "Engine/Editor/ChatRedactionEngine.h"
#include "Platform/Recognition/SharedTextRecognizer.h"
#include "support/ToolkitChats.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

// The whole scan on chat windows drawn by Tk and grabbed from an X screen (Xft's own anti-aliasing,
// grey and sub-pixel, slight and full hinting; portraits, initials and patterns in round, square and
// rounded-square avatars): the automatic picks cover the ink of every avatar and every name, touch
// no message, timestamp or photo, the candidates waiting for the user are no more than the
// identities shown, the title is taken or waits, and what the picks leave is offered: no miss is
// silent. The rules were tuned on one half of the set; the other half was held out and only
// measured. What is still short on an image is noted in its entry (support/ToolkitChats.h).
namespace {

struct Figures {
    int images = 0;
    int failing = 0;
};

Figures measure(const std::vector<ToolkitChats::Spec>& specs, const char* half, const QTemporaryDir& scratch) {
    Figures figures;
    for (const ToolkitChats::Spec& layout : specs) {
        const std::string what = std::string(half) + " " + ToolkitChats::nameOf(layout);
        const std::optional<ChatSet::Chat> chat = ToolkitChats::make(layout, scratch);
        EXPECT_TRUE(chat.has_value()) << what << ": Tk could not draw it";
        if (!chat) continue;
        const ChatScan scan =
            ChatRedactionEngine::scan(SharedTextRecognizer::instance(), chat->image, QRectF(chat->image.rect()), {});
        const ChatSet::Score score = ChatSet::score(*chat, scan.regions);
        const bool titleKept = !chat->title || score.title >= 0.98 || score.titlePending;
        const bool passes =
            score.faults.isEmpty() && score.touched == 0 && score.pending <= score.identities && titleKept;
        ++figures.images;
        figures.failing += !passes;
        std::printf("%s: worst avatar %.2f, worst name %.2f, title %.2f%s, touched %d, pending %d of %d\n",
                    what.c_str(), score.worstAvatar, score.worstName, score.title,
                    score.titlePending ? " (pending)" : "", score.touched, score.pending, score.identities);
        for (const QString& fault : score.faults) std::printf("    %s\n", fault.toUtf8().constData());
        for (const QString& miss : score.silent)
            std::printf("    neither covered nor offered: %s\n", miss.toUtf8().constData());
        if (!passes) {
            for (const ChatRegion& r : scan.regions) {
                std::printf("    region %s %s %.0f,%.0f %.0f×%.0f %s\n",
                            r.kind == ChatIdentity::avatar ? "avatar"
                            : r.kind == ChatIdentity::name ? "name"
                                                           : "title",
                            r.selected ? "selected" : "pending", r.rect.x(), r.rect.y(), r.rect.width(),
                            r.rect.height(), r.text.value_or(QString()).toUtf8().constData());
            }
            for (const DetectedTextLine& l : scan.lines) {
                std::printf("    line %.0f,%.0f %.0f×%.0f %s\n", l.rect.x(), l.rect.y(), l.rect.width(),
                            l.rect.height(), l.text.toUtf8().constData());
            }
        }
        EXPECT_EQ(score.touched, 0) << what;
        EXPECT_LE(score.pending, score.identities) << what;
        if (layout.unshown) {
            EXPECT_FALSE(score.silent.isEmpty()) << what << ": mended (" << layout.unshown << "), its note can go";
            std::printf("    still unshown: %s\n", layout.unshown);
        } else {
            EXPECT_TRUE(score.silent.isEmpty())
                << what
                << ": misses the review does not show: " << score.silent.join(QStringLiteral("; ")).toStdString();
        }
        if (layout.shortOf) {
            const bool covered = score.faults.size() == qsizetype(score.touched) && titleKept;
            EXPECT_FALSE(covered) << what << ": mended (" << layout.shortOf << "), its note can go";
            std::printf("    still short: %s\n", layout.shortOf);
            continue;
        }
        EXPECT_TRUE(titleKept) << what << ": title neither taken nor waiting";
        for (const QString& fault : score.faults) ADD_FAILURE() << what << ": " << fault.toStdString();
    }
    return figures;
}

}  // namespace

TEST(ChatRedactionEngineToolkitChatXTest, ScansOfChatsDrawnByTk) {
    // A screen of its own, tall enough for a phone's window, without a window manager's frames.
    XvfbSession screen(XvfbSession::Options{.withWindowManager = false, .screenSize = QStringLiteral("1200x2600x24")});
    ASSERT_TRUE(screen.isRunning());
    QTemporaryDir scratch;
    const Figures tuned = measure(ToolkitChats::tuned(), "tuned", scratch);
    const Figures held = measure(ToolkitChats::heldOut(), "held out", scratch);
    std::printf("tuned half: %d of %d images pass; held-out half: %d of %d\n", tuned.images - tuned.failing,
                tuned.images, held.images - held.failing, held.images);
}
