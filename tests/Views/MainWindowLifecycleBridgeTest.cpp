#include "Views/MainWindowLifecycleBridge.h"

#include "State/CaptureCoordinator.h"
#include "State/KorvaneAppState.h"

#include <QSystemTrayIcon>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

TEST(MainWindowLifecycleBridgeTest, CoordinatorShowsAndHidesTheAttachedWindow) {
    KorvaneAppState state(false);
    CaptureCoordinator& coordinator = state.captureCoordinator();
    QWidget window;
    auto* bridge = new MainWindowLifecycleBridge(state, &window);
    EXPECT_EQ(coordinator.mainWindow(), bridge);

    coordinator.showMainWindow();
    EXPECT_TRUE(window.isVisible());
    coordinator.hideMainWindowToMenuBar();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        EXPECT_FALSE(window.isVisible());
    } else {
        EXPECT_TRUE(window.isMinimized());
    }
    coordinator.showMainWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST(MainWindowLifecycleBridgeTest, AClosedWindowLeavesNoPresenterBehind) {
    KorvaneAppState state(false);
    CaptureCoordinator& coordinator = state.captureCoordinator();
    auto window = std::make_unique<QWidget>();
    new MainWindowLifecycleBridge(state, window.get());
    ASSERT_NE(coordinator.mainWindow(), nullptr);
    window.reset();
    EXPECT_EQ(coordinator.mainWindow(), nullptr);
    int hookCalls = 0;
    coordinator.openMainWindowHook = [&] { ++hookCalls; };
    coordinator.showMainWindow();
    EXPECT_EQ(hookCalls, 1);
}
