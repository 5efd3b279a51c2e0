#pragma once

#include <QString>

// What a mode's Open command asks the open panel for.
struct OpenPanelRequest {
    QString title;  // already localised
    bool allowsMultiple = false;
    bool allowsFolders = false;
    QString startDirectory;  // empty: the panel's own choice
};
