#pragma once

#include "Models/Recognition/DetectedTextLayout.h"
#include "Platform/Recognition/TextRecognizer.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <stop_token>
#include <vector>

// Where the text of an image lies, line by line and word by word, with rectangles grown a little
// past the glyphs so that a cover hides them completely. Pixels of the upright image, top left.
namespace TextRedactionEngine {

// Blocks; call it off the interface thread. Empty for an image with a side under 4, for a failed
// recognition and for a stop request.
DetectedTextLayout detectTextRegions(TextRecognizer& recognizer, const QImage& image, std::stop_token stop);
// The lines reaching into `rows` only (TextRecognizer::recognizeRows).
DetectedTextLayout detectTextRegions(TextRecognizer& recognizer, const QImage& image, TextRecognizer::Rows rows,
                                     std::stop_token stop);

// The redaction tokens of a line: runs between separators, edge punctuation trimmed, Chinese and
// other scripts apart, long Chinese runs cut into words. Ranges in UTF-16 units, in text order.
std::vector<DetectedTextRange> tokenizeForRedaction(const QString& text);

// Reading order of two rectangles: one row when their tops are close, then left to right.
bool readsBefore(const QRectF& a, const QRectF& b);

}  // namespace TextRedactionEngine
