#pragma once

#include "Models/Settings/SettingsTab.h"
#include "State/KeyWindowKind.h"

#include <functional>
#include <optional>

class CaptureSettingsStore;
class Clipboard;
class MainWindowPresenter;
class QuitProtocol;

// Shows, hides and registers the main window and opens the settings window; answers the close and
// quit shortcuts as the tray setting says. Main thread only.
class MainWindowControl {
public:
    MainWindowControl(CaptureSettingsStore& settings, Clipboard& clipboard, QuitProtocol& quit);

    // Fronts and activates the main window, or asks the hook to open it when there is none.
    void showMainWindow();
    void hideMainWindowToMenuBar();
    // Hides the front main window when the application keeps running in the tray; otherwise shows it.
    void toggleMainWindowVisibility();
    // Opens the settings at `tab`; without one, at the last tab unless that was the about page.
    void openSettings(std::optional<SettingsTab> tab = std::nullopt);
    // Ctrl+W / Ctrl+Q in the main window: copies the output on close when asked (not for quit),
    // then hides to the tray when the application keeps running there; otherwise closes the
    // window or quits.
    void handleMainWindowCloseOrQuitShortcut(bool isQuitCommand);
    // The close-window command: our panels and result windows close themselves through
    // `closeKeyWindow`; the main window (or none) is handled as Ctrl+W.
    void closeActiveWindowFromMenu(KeyWindowKind keyWindow, const std::function<void()>& closeKeyWindow);
    // The main window's pin command acts only for a shown main window, not while a pinned image
    // or another panel of ours has the focus.
    bool canTriggerMainWindowPin(KeyWindowKind keyWindow) const;

    // The presenter must unregister before it is destroyed.
    void registerMainWindow(MainWindowPresenter* window);
    void unregisterMainWindow(MainWindowPresenter* window);
    MainWindowPresenter* mainWindow() const { return mainWindow_; }

    std::function<void()> openMainWindowHook;
    std::function<void()> openSettingsWindowHook;

private:
    CaptureSettingsStore& settings_;
    Clipboard& clipboard_;
    QuitProtocol& quit_;
    MainWindowPresenter* mainWindow_ = nullptr;
};
