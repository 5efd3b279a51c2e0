#include "Views/MainWindowLifecycleBridge.h"

#include "Engine/ImageIOHelper.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/KorvaneAppState.h"

#include <QCloseEvent>
#include <QSystemTrayIcon>
#include <QWidget>

MainWindowLifecycleBridge::MainWindowLifecycleBridge(KorvaneAppState& appState, QWidget* window)
    : QObject(window), appState_(appState) {
    keepRunningInMenuBar = [this] { return appState_.settings().keepRunningInMenuBar(); };
    attach(window);
}

MainWindowLifecycleBridge::~MainWindowLifecycleBridge() { detach(); }

void MainWindowLifecycleBridge::attach(QWidget* window) {
    if (!window) {
        detach();
        return;
    }
    if (window_ == window) return;
    detach();
    window_ = window;
    appState_.captureCoordinator().windows().registerMainWindow(this);
    window->installEventFilter(this);
}

void MainWindowLifecycleBridge::detach() {
    // Also when the window is already gone: the coordinator must not keep this bridge.
    appState_.captureCoordinator().windows().unregisterMainWindow(this);
    if (!window_) return;
    window_->removeEventFilter(this);
    window_ = nullptr;
}

void MainWindowLifecycleBridge::present() {
    QWidget* window = window_;
    if (!window) return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void MainWindowLifecycleBridge::hideToTray() {
    QWidget* window = window_;
    if (!window) return;
    // Without a tray the window must stay reachable: minimise instead of hiding.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        window->hide();
    else
        window->showMinimized();
}

void MainWindowLifecycleBridge::activate() {
    if (window_) window_->activateWindow();
}

bool MainWindowLifecycleBridge::isActiveAndVisible() const {
    return window_ && window_->isVisible() && !window_->isMinimized() && window_->isActiveWindow();
}

bool MainWindowLifecycleBridge::isVisible() const { return window_ && window_->isVisible(); }

void MainWindowLifecycleBridge::close() {
    // From code, so the close goes ahead past the filter below.
    if (window_) window_->close();
}

std::optional<QImage> MainWindowLifecycleBridge::renderOutputForClose() const {
    return outputForClose ? outputForClose() : std::nullopt;
}

bool MainWindowLifecycleBridge::handleCloseButton() {
    if (const std::optional<QImage> image = renderOutputForClose(); image && !image->isNull()) {
        ImageIOHelper::copyToClipboard(appState_.clipboard(), *image);
    }
    if (keepRunningInMenuBar && keepRunningInMenuBar()) {
        appState_.captureCoordinator().windows().hideMainWindowToMenuBar();
        return true;
    }
    return false;
}

bool MainWindowLifecycleBridge::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::Close) return false;
    // Only the user's close (the window manager's close button) is taken over; a close from
    // code, such as quitting, goes ahead as it is.
    if (!event->spontaneous()) return false;
    if (handleCloseButton()) {
        event->ignore();
        return true;
    }
    return false;
}
