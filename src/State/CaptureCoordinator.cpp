#include "State/CaptureCoordinator.h"

#include "State/CaptureSettingsStore.h"
#include "State/KorvaneAppState.h"

#include <QSystemTrayIcon>

CaptureCoordinator::CaptureCoordinator(KorvaneAppState& appState) : m_appState(appState) {}

void CaptureCoordinator::start() {
    if (m_started) return;
    m_started = true;
    m_appState.settings().applyAppearanceToApp();
}

void CaptureCoordinator::showMainWindow() {
    QWidget* window = m_mainWindow;
    if (!window) {
        if (openMainWindowHook) openMainWindowHook();
        return;
    }
    if (window->isMinimized()) window->showNormal();
    else window->show();
    window->raise();
    window->activateWindow();
}

void CaptureCoordinator::hideMainWindowToMenuBar() {
    QWidget* window = m_mainWindow;
    if (!window) return;
    // Without a tray the window must stay reachable: minimise instead of hiding.
    if (QSystemTrayIcon::isSystemTrayAvailable()) window->hide();
    else window->showMinimized();
}

void CaptureCoordinator::openSettings() {
    if (openSettingsWindowHook) openSettingsWindowHook();
}

void CaptureCoordinator::registerMainWindow(QWidget* window) {
    m_mainWindow = window;
}

void CaptureCoordinator::unregisterMainWindow(QWidget* window) {
    if (m_mainWindow == window) m_mainWindow = nullptr;
}
