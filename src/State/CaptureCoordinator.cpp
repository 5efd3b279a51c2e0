#include "State/CaptureCoordinator.h"

#include "State/CaptureSettingsStore.h"
#include "State/KorvaneAppState.h"
#include "State/MainWindowPresenter.h"

CaptureCoordinator::CaptureCoordinator(KorvaneAppState& appState) : m_appState(appState) {}

void CaptureCoordinator::start() {
    if (m_started) return;
    m_started = true;
    m_appState.settings().applyAppearanceToApp();
}

void CaptureCoordinator::showMainWindow() {
    if (m_mainWindow) m_mainWindow->present();
    else if (openMainWindowHook) openMainWindowHook();
}

void CaptureCoordinator::hideMainWindowToMenuBar() {
    if (m_mainWindow) m_mainWindow->hideToTray();
}

void CaptureCoordinator::openSettings() {
    if (openSettingsWindowHook) openSettingsWindowHook();
}

void CaptureCoordinator::registerMainWindow(MainWindowPresenter* window) {
    m_mainWindow = window;
}

void CaptureCoordinator::unregisterMainWindow(MainWindowPresenter* window) {
    if (m_mainWindow == window) m_mainWindow = nullptr;
}
