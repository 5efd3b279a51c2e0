#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

// One line of the tray menu as the coordinator builds it each time the menu opens; an entry
// without a title is a separator.
struct TrayMenuEntry {
    QString title{};
    QString symbol{};         // empty: no image
    QKeySequence shortcut{};  // a label only: the hot keys themselves are global
    bool enabled = true;
    std::function<void()> action{};

    bool isSeparator() const { return title.isEmpty(); }
};
