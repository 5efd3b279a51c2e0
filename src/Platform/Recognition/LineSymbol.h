#pragma once

#include <QRect>
#include <QString>

// One character of a line as an engine read it, in the line image (dark text on white).
struct LineSymbol {
    QString text;
    QRect box;
    bool spaceBefore = false;
};
