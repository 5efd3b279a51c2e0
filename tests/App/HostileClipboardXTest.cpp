#include "support/FakeSelectionOwner.h"
#include "support/KorvaneInstance.h"
#include "support/PingProbe.h"
#include "support/XTools.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <optional>

namespace {

using XTools::waitUntil;
using XTools::xdotool;

// Whether a thousand pixels of `colour` show in `area` of the screen: a pasted picture.
bool shownIn(const QRect& area, QColor colour) {
    const QImage screen = XTools::screenPixels(area);
    int matching = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) matching += screen.pixel(x, y) == colour.rgb();
    }
    return matching > 1000;
}

}  // namespace

// Another program holding the clipboard that does not answer, answers only with its list of formats,
// or announces more data than is allowed: Ctrl+V leaves Korvane's window answering the window
// manager throughout, and a paste from a well-behaved owner afterwards still arrives. The window
// must answer while the paste still waits: an owner that then answers after all is still heard (a
// frozen interface thread answered only once the paste had given up).
TEST(HostileClipboardXTest, AStuckClipboardOwnerNeverFreezesTheWindow) {
    KorvaneInstance instance({}, {});
    ASSERT_TRUE(instance.start({}));
    std::optional<KorvaneInstance::Window> window;
    ASSERT_TRUE(
        waitUntil([&] { return (window = instance.windowNamed(QStringLiteral("Korvane"))).has_value(); }, 60000));
    PingProbe pings(window->id.toUInt(), instance.process().processId());
    ASSERT_TRUE(waitUntil([&] { return pings.answerCount() > 0; }, 60000)) << "the window answers pings at all";
    const auto paste = [&] {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window->id, QStringLiteral("key"),
                 QStringLiteral("ctrl+v")});
    };
    const auto answersAgain = [&] {
        const std::size_t before = pings.answerCount();
        return waitUntil([&] { return pings.answerCount() > before; }, 60000);
    };

    using Behaviour = FakeSelectionOwner::Behaviour;
    const struct {
        Behaviour behaviour;
        std::optional<QColor> releasedPicture;  // none: refused at once, nothing to hold
    } cases[] = {
        {Behaviour::silent, QColor(0, 255, 0)},
        {Behaviour::formatsOnly, QColor(0, 0, 255)},
        {Behaviour::hugeIncremental, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.behaviour));
        FakeSelectionOwner owner(c.behaviour, FakeSelectionOwner::pngOf(320, 240, c.releasedPicture.value_or(Qt::red)));
        paste();
        if (c.releasedPicture) {
            ASSERT_TRUE(waitUntil([&] { return owner.held() > 0; }, 60000)) << "the paste never asked";
            EXPECT_TRUE(answersAgain()) << "no answer while the paste waits";
            owner.release();
            EXPECT_TRUE(waitUntil([&] { return shownIn(window->geometry, *c.releasedPicture); }, 60000))
                << "the paste had given up before the window answered";
        }
        EXPECT_TRUE(answersAgain()) << "no answer after the paste";
    }

    const FakeSelectionOwner owner(Behaviour::answers, FakeSelectionOwner::pngOf(320, 240));
    paste();
    EXPECT_TRUE(waitUntil([&] { return shownIn(window->geometry, Qt::red); }, 60000));
}
