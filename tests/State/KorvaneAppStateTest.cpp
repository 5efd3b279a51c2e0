/*
 * Checks the app state's own bookkeeping without the command rig: the capture coordinator it hands
 * out, the change signals it sends, and how the coordinator's windows object shows and hides the
 * main window. A registered window is used when there is one, and a hook is called otherwise.
 */
#include "State/Capture/CaptureCoordinator.h"
#include "State/KorvaneAppState.h"

#include "support/fakes/FakeMainWindowPresenter.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(KorvaneAppStateTest, CoordinatorIsCreatedOnceOnFirstRead) {
    KorvaneAppState state(false);
    CaptureCoordinator& first = state.captureCoordinator();
    EXPECT_EQ(&first, &state.captureCoordinator());
    EXPECT_FALSE(first.isStarted());
    state.startBackgroundServices();
    EXPECT_TRUE(first.isStarted());
}

TEST(KorvaneAppStateTest, UnchangedWritesDoNotNotify) {
    KorvaneAppState state(false);
    QSignalSpy modeSpy(&state, &KorvaneAppState::modeChanged);
    QSignalSpy sheetSpy(&state, &KorvaneAppState::exportSheetChanged);
    // A new state is already in browse mode, so this write sends nothing; of the three writes only
    // the first switch to the editor counts.
    state.setMode(AppMode::browse);
    state.setMode(AppMode::editor);
    state.setMode(AppMode::editor);
    EXPECT_EQ(modeSpy.count(), 1);
    state.setShowingExportSheet(true);
    state.setShowingExportSheet(true);
    EXPECT_EQ(sheetSpy.count(), 1);
    state.setCustomExportPayload(std::nullopt);
    state.setCustomExportPayload(std::nullopt);
    // One signal came from showing the sheet and two from the payload writes, which notify even
    // when both are empty.
    EXPECT_EQ(sheetSpy.count(), 3);  // payloads are not comparable
}

TEST(KorvaneAppStateTest, ShowMainWindowUsesRegisteredWindowOrHook) {
    KorvaneAppState state(false);
    CaptureCoordinator& coordinator = state.captureCoordinator();
    int hookCalls = 0;
    coordinator.windows().openMainWindowHook = [&] { ++hookCalls; };
    coordinator.windows().showMainWindow();
    coordinator.windows().hideMainWindowToMenuBar();  // nothing to hide
    EXPECT_EQ(hookCalls, 1);

    FakeMainWindowPresenter window;
    coordinator.windows().registerMainWindow(&window);
    coordinator.windows().showMainWindow();
    coordinator.windows().hideMainWindowToMenuBar();
    EXPECT_EQ(window.presented, 1);
    EXPECT_EQ(window.hidden, 1);
    EXPECT_EQ(hookCalls, 1);
    FakeMainWindowPresenter other;
    // Unregistering a window that is not the registered one must leave the current one in place.
    coordinator.windows().unregisterMainWindow(&other);
    EXPECT_EQ(coordinator.windows().mainWindow(), &window);
    coordinator.windows().unregisterMainWindow(&window);
    EXPECT_EQ(coordinator.windows().mainWindow(), nullptr);
    coordinator.windows().showMainWindow();
    EXPECT_EQ(hookCalls, 2);
}
