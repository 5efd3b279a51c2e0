#pragma once

#include <QRect>
#include <QString>

// One character of a line as an engine read it, in the line image (dark text on white).
struct LineSymbol {
    QString text;
    QRect box;
    bool spaceBefore = false;
    float confidence = 100;  // the engine's, 0–100
    // Its glyph, drawn as the screen draws it, matched its ink pixel for pixel (ReadSharpRuns): no
    // other reading fits it, and the later steps leave it.
    bool matched = false;
};
