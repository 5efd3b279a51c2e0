#include "Platform/Desktop/SystemClipboard.h"
#include "Platform/X11/X11SelectionReader.h"
#include "support/FakeSelectionOwner.h"
#include "support/XTools.h"
#include "support/HangFence.h"

#include <QDeadlineTimer>
#include <QFuture>
#include <QMimeData>

#include <gtest/gtest.h>

#include <optional>

// Whatever the owner does, a read ends (by its deadline) with the data or a reason, and data past
// the cap is refused from the owner's own announcement, before any of it is fetched.
TEST(X11SelectionReaderXTest, OwnersThatAnswerLateNeverOrTooMuchEndByTheDeadline) {
    using Behaviour = FakeSelectionOwner::Behaviour;
    using Failure = X11SelectionReader::Failure;
    const QByteArray png = FakeSelectionOwner::pngOf(7, 5);
    const struct {
        Behaviour behaviour;
        std::optional<Failure> targetsFailure;
        std::optional<Failure> dataFailure;
    } cases[] = {
        {Behaviour::answers, std::nullopt, std::nullopt},
        {Behaviour::formatsOnly, std::nullopt, Failure::timedOut},
        {Behaviour::silent, Failure::timedOut, Failure::timedOut},
        {Behaviour::hugeIncremental, std::nullopt, Failure::tooLarge},
    };
    for (const auto& c : cases) {
        const FakeSelectionOwner owner(c.behaviour, png);
        const auto reader = X11SelectionReader::open();
        ASSERT_TRUE(reader);
        const auto targets = reader->targets(QDeadlineTimer(hangFence(1500)));
        const auto data = reader->read("image/png", QDeadlineTimer(hangFence(1500)), qint64(1) << 30);
        if (c.targetsFailure) {
            ASSERT_FALSE(targets);
            EXPECT_EQ(targets.error(), *c.targetsFailure);
        } else {
            ASSERT_TRUE(targets);
            EXPECT_TRUE(targets->contains("image/png"));
        }
        if (c.dataFailure) {
            ASSERT_FALSE(data);
            EXPECT_EQ(data.error(), *c.dataFailure);
        } else {
            ASSERT_TRUE(data);
            EXPECT_EQ(*data, png);
        }
    }
}

// The application's clipboard fetches another program's picture on a worker: the interface thread
// returns at once and its events keep running while the owner stays silent.
TEST(X11SelectionReaderXTest, SystemClipboardFetchLeavesTheInterfaceThreadFree) {
    const QByteArray png = FakeSelectionOwner::pngOf(9, 4);
    {
        const FakeSelectionOwner owner(FakeSelectionOwner::Behaviour::answers, png);
        SystemClipboard clipboard;
        QFuture<ClipboardFetch> fetched = clipboard.fetch();
        ASSERT_TRUE(XTools::waitUntil([&] { return fetched.isFinished(); }));
        ASSERT_TRUE(fetched.result().data);
        EXPECT_EQ(fetched.result().data->data(QStringLiteral("image/png")), png);
    }
    {
        const FakeSelectionOwner owner(FakeSelectionOwner::Behaviour::silent);
        SystemClipboard clipboard;
        QFuture<ClipboardFetch> fetched = clipboard.fetch();
        // Back while the silent owner still keeps the fetch waiting for seconds.
        EXPECT_FALSE(fetched.isFinished());
        int turns = 0;
        ASSERT_TRUE(XTools::waitUntil(
            [&] {
            ++turns;  // the event loop turns while the worker waits
            return fetched.isFinished();
            },
            30000));
        EXPECT_GT(turns, 1);
        EXPECT_EQ(fetched.result().failure, ClipboardFetch::Failure::timedOut);
    }
}
