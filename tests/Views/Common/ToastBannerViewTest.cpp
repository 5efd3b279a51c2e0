#include "Views/Common/ToastBannerView.h"
#include "support/HangFence.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// A message shown before its page is laid out (a page made for a mode switch or a launch with
// files) rests where the laid-out page puts it, not where the unsized page had its corner.
TEST(ToastBannerViewTest, FollowsItsHostWhenTheHostIsLaidOutLater) {
    QWidget host;
    host.resize(100, 30);
    host.show();
    QPointer<ToastBannerView> banner;
    ToastBannerView::sync(banner, QStringLiteral("已添加 3 张图片"), &host);
    ASSERT_TRUE(banner);
    const auto rests = [&] {
        return banner->pos() == QPoint((host.width() - banner->width()) / 2, host.height() - banner->height() - 16);
    };
    host.resize(800, 600);  // while it rises
    ASSERT_TRUE(QTest::qWaitFor(rests, hangFence(20000)));
    host.resize(640, 400);  // after it rose
    EXPECT_TRUE(rests());
    EXPECT_GT(banner->x(), 0);
    EXPECT_GT(banner->y(), 300);
}
