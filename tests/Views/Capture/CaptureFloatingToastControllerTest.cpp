#include "Views/Capture/CaptureFloatingToastController.h"

#include "support/fakes/ManualTimerSource.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(CaptureFloatingToastControllerTest, ANewToastRestartsTheWaitAndTheOldOneNeverHidesIt) {
    using namespace std::chrono_literals;
    auto& toast = CaptureFloatingToastController::shared();
    ManualTimerSource time;
    toast.setTimerSource(time);
    const std::shared_ptr<void> restore(nullptr, [&toast](void*) { toast.setTimerSource(TimerSource::system()); });
    toast.show(QString(), QStringLiteral("checkmark.circle.fill"));
    QWidget* panel = toast.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(160, 38));  // an empty message: the narrowest toast
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));

    time.advance(1000ms);
    toast.show(QStringLiteral("Copied to the clipboard"), QStringLiteral("doc.on.doc.fill"));
    EXPECT_GT(panel->width(), 160);
    // 2.3 s after the first toast it would be gone; the second keeps it up.
    time.advance(1500ms);
    EXPECT_TRUE(panel->isVisible());
    time.advance(799ms);  // 2.1 s shown and 0.2 s fading, less a moment
    EXPECT_TRUE(panel->isVisible());
    time.advance(1ms);
    EXPECT_FALSE(panel->isVisible());
}
