#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

// The displays as the window system arranges them and where the pointer is, in Qt's global
// logical coordinates: read once per capture, so capturing needs no live window system.
struct DisplayLayout {
    struct Screen {
        QString name;  // the output's name, "DP-1"
        QRect geometry;
        double devicePixelRatio = 1;

        friend bool operator==(const Screen&, const Screen&) = default;
    };

    QList<Screen> screens;  // in the window system's order
    std::optional<Screen> primary;
    QPoint pointer;

    friend bool operator==(const DisplayLayout&, const DisplayLayout&) = default;
};
