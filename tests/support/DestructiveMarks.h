#pragma once

#include <QAction>
#include <QColor>
#include <QIcon>
#include <QImage>

// Whether a menu command is shown as destructive: marked so, its symbol drawn in red.
inline bool isMarkedDestructive(const QAction& action) {
    if (!action.property("destructive").toBool()) return false;
    const QImage icon = action.icon().pixmap(16, 16).toImage();
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            if (c.alpha() > 128 && c.red() > 200 && c.green() < 110 && c.blue() < 110) return true;
        }
    }
    return false;
}
