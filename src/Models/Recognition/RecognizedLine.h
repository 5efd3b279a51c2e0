#pragma once

#include <QList>
#include <QRect>
#include <QString>

// One character as the recogniser read it (or a few it read as one) and the box of its ink.
struct RecognizedSymbol {
    QString text;
    QRect box;
    qsizetype position = 0;  // where it starts in its line's text, in UTF-16 units

    friend bool operator==(const RecognizedSymbol&, const RecognizedSymbol&) = default;
};

// One line of recognised text and where it stands in the image (pixels, origin top-left).
struct RecognizedLine {
    QString text;
    QRect box;
    // The characters' own boxes in reading order; empty when the recogniser gave none.
    QList<RecognizedSymbol> symbols;

    friend bool operator==(const RecognizedLine&, const RecognizedLine&) = default;
};
