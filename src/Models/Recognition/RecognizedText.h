#pragma once

#include "Models/Recognition/RecognizedLine.h"

#include <QList>
#include <QString>

// What text recognition found in an image: the lines in reading order, and their texts joined by
// "\n" and trimmed (empty when the image holds no text).
struct RecognizedText {
    QString text;
    QList<RecognizedLine> lines;

    friend bool operator==(const RecognizedText&, const RecognizedText&) = default;
};
