#pragma once

#include <QRect>
#include <QString>

// One line of recognised text and where it stands in the image (pixels, origin top-left).
struct RecognizedLine {
    QString text;
    QRect box;

    friend bool operator==(const RecognizedLine&, const RecognizedLine&) = default;
};
