/*
 * Applies the appearance once at start and passes window requests on to the registered main window
 * or to the hooks, doing nothing when neither is set.
 */
#include "State/CaptureCoordinator.h"

#include "State/CaptureSettingsStore.h"
#include "State/KorvaneAppState.h"
#include "State/MainWindowPresenter.h"

CaptureCoordinator::CaptureCoordinator(KorvaneAppState& appState) : appState_(appState) {}

void CaptureCoordinator::start() {
    if (started_) return;
    started_ = true;
    appState_.settings().applyAppearanceToApp();
}

void CaptureCoordinator::showMainWindow() {
    if (mainWindow_) mainWindow_->present();
    else if (openMainWindowHook) openMainWindowHook();
}

void CaptureCoordinator::hideMainWindowToMenuBar() {
    if (mainWindow_) mainWindow_->hideToTray();
}

void CaptureCoordinator::openSettings() {
    if (openSettingsWindowHook) openSettingsWindowHook();
}

void CaptureCoordinator::registerMainWindow(MainWindowPresenter* window) {
    mainWindow_ = window;
}

void CaptureCoordinator::unregisterMainWindow(MainWindowPresenter* window) {
    // Only the registered window can clear the pointer, so an old window leaving late does not
    // drop its successor.
    if (mainWindow_ == window) mainWindow_ = nullptr;
}
