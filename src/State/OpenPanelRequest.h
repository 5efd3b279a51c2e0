#pragma once

#include <QString>

// What a mode's Open command asks the open panel for.
struct OpenPanelRequest {
    QString title;  // already localised
    bool allowsMultiple = false;
};
