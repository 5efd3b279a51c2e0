#pragma once

#include <QList>
#include <QString>

// One line of the capture overlay's quick reference: a key or gesture and what it does.
struct OverlayCheatItem {
    QString key;
    QString desc;

    friend bool operator==(const OverlayCheatItem&, const OverlayCheatItem&) = default;
};

namespace OverlayCheatItems {

// The twelve entries in reading order, in the language now in force (not cached: a language switch
// must not leave the old texts). Keys that are plain key names are not translated; every key is
// shown with Linux key names.
QList<OverlayCheatItem> all();

}  // namespace OverlayCheatItems
