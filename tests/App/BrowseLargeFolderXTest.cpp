#include "support/InterfaceStallWatch.h"
#include "support/KorvaneInstance.h"
#include "support/LargeFolderBrowsing.h"
#include "support/PingProbe.h"
#include "support/XTools.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using XTools::waitUntil;

// A folder of 20,000 pictures opened, jumped through with End and Home and scrolled fast: the window
// keeps answering. (Before the listing left the interface thread, one answer took 10 seconds; before
// focus questions stopped copying the list and tiles stopped scaling on it, 300 to 470 ms.) The
// interface thread's work between a ping and its answer is what is judged, not the time the answer
// took, which a busy machine lengthens; the answers' times are BrowseLargeFolderBench's.
TEST(BrowseLargeFolderXTest, TwentyThousandPicturesNeverStallTheWindow) {
    const LargeFolder pictures;
    ASSERT_TRUE(pictures.isValid());
    const QJsonObject english{{QStringLiteral("type"), QStringLiteral("list")},
                              {QStringLiteral("value"), QJsonArray{KorvaneInstance::text(QStringLiteral("en"))}}};
    KorvaneInstance instance(KorvaneInstance::Hotkeys{}, QJsonObject{{QStringLiteral("AppleLanguages"), english}});
    ASSERT_TRUE(instance.start({pictures.path()}));
    std::optional<KorvaneInstance::Window> window;
    ASSERT_TRUE(
        waitUntil([&] { return (window = instance.windowNamed(QStringLiteral("Korvane"))).has_value(); }, 60000));
    PingProbe probe(xcb_window_t(window->id.toULongLong()), instance.process().processId());

    // A ping sent after a step is answered once the step's input has been handled: the one in flight
    // may have been sent before it.
    const auto handled = [&] {
        const std::size_t answered = probe.answerCount();
        return waitUntil([&] { return probe.answerCount() > answered + 1; }, 60000);
    };
    std::string failed;
    EXPECT_TRUE(browseThrough(*window, handled, &failed)) << "no answer after: " << failed;

    const std::vector<PingProbe::Answer> answers = probe.answers();
    ASSERT_FALSE(answers.empty());
    const double fence = std::chrono::duration<double, std::milli>(InterfaceStallWatch::fence).count();
    const auto busiest = std::ranges::max_element(answers, {}, &PingProbe::Answer::interfaceRunningMilliseconds);
    EXPECT_LT(busiest->interfaceRunningMilliseconds, fence)
        << "the interface thread worked that long before answering a ping (" << busiest->milliseconds << " ms in all)";
    EXPECT_LT(probe.runningSinceUnanswered(), fence);
}
