#include "Views/Capture/CaptureFloatingToastController.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

TEST(CaptureFloatingToastControllerTest, ANewToastRestartsTheWaitAndTheOldOneNeverHidesIt) {
    auto& toast = CaptureFloatingToastController::shared();
    toast.show(QString(), QStringLiteral("checkmark.circle.fill"));
    QWidget* panel = toast.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(160, 38));  // an empty message: the narrowest toast
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));

    QTest::qWait(1000);
    toast.show(QStringLiteral("Copied to the clipboard"), QStringLiteral("doc.on.doc.fill"));
    EXPECT_GT(panel->width(), 160);
    // 2.3 s after the first toast it would be gone; the second keeps it up.
    QTest::qWait(1500);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 2000));
}
