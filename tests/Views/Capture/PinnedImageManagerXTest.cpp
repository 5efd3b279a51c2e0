#include "Platform/X11/OwnWindowsHider.h"
#include "Views/Capture/PinnedImageManager.h"
#include "Views/Capture/PinnedImagePanel.h"
#include "support/XTools.h"
#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using XTools::waitUntil;
using XTools::xdotool;

// What the X server says of the window: viewable (mapped on the shown desktop) or not.
bool viewable(WId window) {
    const QByteArray info =
        XTools::output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    return info.contains("IsViewable");
}

// The desktop the window manager has put the window on; 4294967295 is every desktop.
QString desktopOf(WId window) {
    const QByteArray info = XTools::output(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_DESKTOP")});
    return QString::fromLatin1(info).section(u'=', 1).trimmed();
}

// A pin stays on screen when the user moves to another desktop, also after it was hidden for a
// capture and shown again.
TEST(PinnedImageManagerXTest, PinsShowOnEveryDesktop) {
    FakeClipboard clipboard;
    PinnedImageManager pins(clipboard);
    QImage image(160, 90, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::darkCyan);
    const QUuid id = pins.pin(image, std::nullopt);
    PinnedImagePanel* panel = pins.panel(id);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel, hangFence(20000)));
    const WId window = panel->winId();
    ASSERT_TRUE(waitUntil([&] { return viewable(window); }));

    for (const bool afterCapture : {false, true}) {
        if (afterCapture) {
            xdotool({"set_desktop", "0"});
            OwnWindowsHider hider;
            hider.hideOwnWindows();
            hider.restoreOwnWindows();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(panel, hangFence(20000)));
        }
        ASSERT_TRUE(waitUntil([&] { return xdotool({"get_desktop"}) == QStringLiteral("0") && viewable(window); }));
        EXPECT_TRUE(waitUntil([&] { return desktopOf(window) == QStringLiteral("4294967295"); }))
            << "after a capture: " << afterCapture << ", on desktop " << desktopOf(window).toStdString();
        xdotool({"set_desktop", "1"});
        ASSERT_TRUE(waitUntil([] { return xdotool({"get_desktop"}) == QStringLiteral("1"); })) << afterCapture;
        EXPECT_TRUE(waitUntil([&] { return viewable(window); })) << "after a capture: " << afterCapture;
    }
    xdotool({"set_desktop", "0"});
}

}  // namespace
