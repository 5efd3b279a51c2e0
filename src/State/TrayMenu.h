#pragma once

#include "State/TrayMenuEntry.h"

#include <QList>

#include <memory>

class CaptureCoordinator;
class CaptureDesktop;
class KorvaneAppState;
class StatusTray;

// The tray icon while the application keeps running in the tray, and its menu: the captures, the
// main window, the pins, the settings and quitting. Main thread only.
class TrayMenu {
public:
    TrayMenu(KorvaneAppState& appState, CaptureCoordinator& coordinator);
    ~TrayMenu();

    // Puts the icon on `desktop`'s tray, or takes it away.
    void setShown(CaptureDesktop& desktop, bool shown);
    bool isShown() const { return statusTray_ != nullptr; }

    // The menu as it reads now, in its order.
    QList<TrayMenuEntry> entries() const;

private:
    KorvaneAppState& appState_;
    CaptureCoordinator& coordinator_;
    std::unique_ptr<StatusTray> statusTray_;
};
