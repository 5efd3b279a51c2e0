#pragma once

#include "State/Capture/TrayMenuEntry.h"

#include <QList>

#include <functional>

// The application's tray icon, present while the application keeps running in the tray; removed
// when destroyed. Its menu asks `entries` anew every time it opens.
class StatusTray {
public:
    using EntryProvider = std::function<QList<TrayMenuEntry>()>;
    virtual ~StatusTray() = default;
};
