#pragma once

#include <QRect>
#include <QString>

// One character of a line as an engine read it, in the line image (dark text on white).
struct LineSymbol {
    QString text;
    QRect box;
    bool spaceBefore = false;
    float confidence = 100;  // the engine's, 0–100
};
