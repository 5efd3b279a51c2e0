#include "Views/MainWindowLifecycleBridge.h"

#include "State/CaptureCoordinator.h"
#include "State/CaptureSettingsStore.h"
#include "State/KorvaneAppState.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QWidget>

MainWindowLifecycleBridge::MainWindowLifecycleBridge(KorvaneAppState& appState, QWidget* window)
    : QObject(window), appState_(appState) {
    keepRunningInMenuBar = [this] { return appState_.settings().keepRunningInMenuBar(); };
    attach(window);
}

MainWindowLifecycleBridge::~MainWindowLifecycleBridge() {
    detach();
}

void MainWindowLifecycleBridge::attach(QWidget* window) {
    if (!window) {
        detach();
        return;
    }
    if (window_ == window) return;
    detach();
    window_ = window;
    appState_.captureCoordinator().registerMainWindow(window);
    window->installEventFilter(this);
}

void MainWindowLifecycleBridge::detach() {
    if (!window_) return;
    window_->removeEventFilter(this);
    appState_.captureCoordinator().unregisterMainWindow(window_);
    window_ = nullptr;
}

bool MainWindowLifecycleBridge::handleCloseButton() {
    if (outputForClose) {
        if (const std::optional<QImage> image = outputForClose(); image && !image->isNull()) {
            QGuiApplication::clipboard()->setImage(*image);
        }
    }
    if (keepRunningInMenuBar && keepRunningInMenuBar()) {
        appState_.captureCoordinator().hideMainWindowToMenuBar();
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
