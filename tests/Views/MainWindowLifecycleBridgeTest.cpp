/*
 * Checks how a window is tied to the capture coordinator and what its close button does.
 * Constructing a bridge registers it as the coordinator's main window, so show and hide requests
 * pass through it to the widget. When the widget goes, the registration goes too, and a show
 * request calls a hook instead.
 */
#include "Views/MainWindowLifecycleBridge.h"

#include "State/Capture/CaptureCoordinator.h"
#include "State/KorvaneAppState.h"

#include "support/fakes/FakeClipboard.h"

#include <QSystemTrayIcon>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

TEST(MainWindowLifecycleBridgeTest, CoordinatorShowsAndHidesTheAttachedWindow) {
    KorvaneAppState state(false);
    CaptureCoordinator& coordinator = state.captureCoordinator();
    QWidget window;
    // The window owns the bridge as its parent, so nothing here deletes it.
    auto* bridge = new MainWindowLifecycleBridge(state, &window);
    EXPECT_EQ(coordinator.windows().mainWindow(), bridge);

    coordinator.windows().showMainWindow();
    EXPECT_TRUE(window.isVisible());
    coordinator.windows().hideMainWindowToMenuBar();
    // Without a system tray there would be no icon to bring a hidden window back from, so it is
    // minimized instead.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        EXPECT_FALSE(window.isVisible());
    } else {
        EXPECT_TRUE(window.isMinimized());
    }
    coordinator.windows().showMainWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST(MainWindowLifecycleBridgeTest, AClosedWindowLeavesNoPresenterBehind) {
    KorvaneAppState state(false);
    CaptureCoordinator& coordinator = state.captureCoordinator();
    auto window = std::make_unique<QWidget>();
    new MainWindowLifecycleBridge(state, window.get());
    ASSERT_NE(coordinator.windows().mainWindow(), nullptr);
    window.reset();
    EXPECT_EQ(coordinator.windows().mainWindow(), nullptr);
    int hookCalls = 0;
    coordinator.windows().openMainWindowHook = [&] { ++hookCalls; };
    coordinator.windows().showMainWindow();
    EXPECT_EQ(hookCalls, 1);
}

TEST(MainWindowLifecycleBridgeTest, CloseButtonCopiesTheOutputThenKeepsRunningWhenAsked) {
    auto owned = std::make_unique<FakeClipboard>();
    // Taken before the move below: the state then owns the clipboard, and this reference is good
    // as long as the state lives.
    FakeClipboard& clipboard = *owned;
    KorvaneAppState state(false, std::move(owned));
    QWidget window;
    // On the stack after its parent, so it is destroyed first; the other way round the window
    // would delete it as a child.
    MainWindowLifecycleBridge bridge(state, &window);
    QImage output(8, 8, QImage::Format_RGBA8888_Premultiplied);
    output.fill(Qt::red);
    struct Case {
        std::optional<QImage> output;
        bool keepRunning;
        int copies;
    };
    // Copying does not depend on whether the app keeps running: a real picture is copied either
    // way, while no picture and a null one both leave the clipboard alone.
    const Case cases[] = {
        {output, true, 1}, {output, false, 1}, {std::nullopt, true, 0}, {QImage(), false, 0},  // nothing to copy
    };
    for (const Case& c : cases) {
        clipboard.written.clear();
        bridge.outputForClose = [&] { return c.output; };
        bridge.keepRunningInMenuBar = [&] { return c.keepRunning; };
        window.show();
        EXPECT_EQ(bridge.handleCloseButton(), c.keepRunning);
        // Fatal on a mismatch, so that first() below is not reached with an empty list.
        ASSERT_EQ(clipboard.written.size(), c.copies);
        if (c.copies) {
            EXPECT_EQ(clipboard.written.first().pixelColor(0, 0), QColor(Qt::red));
        }
    }
}
