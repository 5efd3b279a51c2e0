/*
 * Routes window commands to the registered presenter, with hooks to open the windows. The
 * keep-running setting decides whether a close or quit merely hides the window or goes on to the
 * presenter or the quit protocol. The presenter is held as a plain pointer that may be null, so it
 * is tested before use.
 */
#include "State/MainWindowControl.h"

#include "Engine/ImageIOHelper.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/MainWindowPresenter.h"
#include "State/QuitProtocol.h"

MainWindowControl::MainWindowControl(CaptureSettingsStore& settings, Clipboard& clipboard, QuitProtocol& quit)
    : settings_(settings), clipboard_(clipboard), quit_(quit) {}

void MainWindowControl::showMainWindow() {
    if (mainWindow_)
        mainWindow_->present();
    else if (openMainWindowHook)
        openMainWindowHook();
}

void MainWindowControl::hideMainWindowToMenuBar() {
    if (mainWindow_) mainWindow_->hideToTray();
}

void MainWindowControl::toggleMainWindowVisibility() {
    // A window that is visible but lacks the focus is brought forward, not hidden; with the
    // setting off, this path never hides.
    if (settings_.keepRunningInMenuBar() && mainWindow_ && mainWindow_->isActiveAndVisible()) {
        hideMainWindowToMenuBar();
    } else {
        showMainWindow();
    }
}

void MainWindowControl::openSettings(std::optional<SettingsTab> tab) {
    // The hook takes no argument, so the tab has to be in the store before it runs.
    if (tab)
        settings_.setSelectedSettingsTab(*tab);
    else if (settings_.selectedSettingsTab() == SettingsTab::about)
        settings_.setSelectedSettingsTab(SettingsTab::general);
    if (openSettingsWindowHook) openSettingsWindowHook();
}

void MainWindowControl::handleMainWindowCloseOrQuitShortcut(bool isQuitCommand) {
    if (!isQuitCommand && mainWindow_) {
        // Rendered before the window is hidden or closed; no image, or a null one, leaves the
        // clipboard as it was.
        if (const auto image = mainWindow_->renderOutputForClose(); image && !image->isNull()) {
            ImageIOHelper::copyToClipboard(clipboard_, *image);
        }
    }
    // The quit shortcut hides too: quitting from the tray stays one menu item away (or Ctrl+Alt+Q).
    if (settings_.keepRunningInMenuBar()) {
        hideMainWindowToMenuBar();
    } else if (!isQuitCommand) {
        if (mainWindow_) mainWindow_->close();
    } else {
        quit_.quitAppCompletely();
    }
}

void MainWindowControl::closeActiveWindowFromMenu(KeyWindowKind keyWindow,
                                                  const std::function<void()>& closeKeyWindow) {
    switch (keyWindow) {
    case KeyWindowKind::result:
    case KeyWindowKind::settings:
    case KeyWindowKind::panel: closeKeyWindow(); return;
    case KeyWindowKind::none:
    case KeyWindowKind::main: handleMainWindowCloseOrQuitShortcut(false); return;
    }
}

bool MainWindowControl::canTriggerMainWindowPin(KeyWindowKind keyWindow) const {
    // The settings window in front does not block the pin, unlike a result or a panel.
    if (keyWindow == KeyWindowKind::result || keyWindow == KeyWindowKind::panel) return false;
    return !mainWindow_ || mainWindow_->isVisible();
}

void MainWindowControl::registerMainWindow(MainWindowPresenter* window) { mainWindow_ = window; }

void MainWindowControl::unregisterMainWindow(MainWindowPresenter* window) {
    // A late call from an earlier window must not clear one registered since.
    if (mainWindow_ == window) mainWindow_ = nullptr;
}
