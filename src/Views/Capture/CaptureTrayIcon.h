#pragma once

#include "State/Capture/StatusTray.h"

#include <QMenu>
#include <QSystemTrayIcon>

// The tray icon with the capture menu, rebuilt from the coordinator's entries each time it opens.
class CaptureTrayIcon final : public StatusTray {
public:
    explicit CaptureTrayIcon(EntryProvider entries);

    const QMenu& menu() const { return menu_; }
    QIcon icon() const { return icon_.icon(); }

private:
    void rebuild();
    void paintIcon();

    EntryProvider entries_;
    QMenu menu_;
    QSystemTrayIcon icon_;
};
