#pragma once

#include "Models/Capture/CaptureActionKind.h"
#include "State/Capture/TrayMenuEntry.h"

#include <QList>

#include <functional>
#include <memory>

class CaptureDesktop;
class CaptureSettingsStore;
class StatusTray;

// The tray icon while the application keeps running in the tray, and its menu: the captures, the
// main window, the pins, the settings and quitting. Main thread only.
class TrayMenu {
public:
    // What the entries do; the owner keeps them valid while the menu lives.
    struct Actions {
        std::function<void(CaptureActionKind)> capture;
        std::function<void()> showMainWindow;
        std::function<int()> pinCount;
        std::function<void()> closeAllPins;
        std::function<void()> openSettings;
        std::function<void()> quit;
    };

    TrayMenu(const CaptureSettingsStore& settings, Actions actions);
    ~TrayMenu();

    // Puts the icon on `desktop`'s tray, or takes it away.
    void setShown(CaptureDesktop& desktop, bool shown);
    bool isShown() const { return statusTray_ != nullptr; }

    // The menu as it reads now, in its order.
    QList<TrayMenuEntry> entries() const;

private:
    const CaptureSettingsStore& settings_;
    Actions actions_;
    std::unique_ptr<StatusTray> statusTray_;
};
