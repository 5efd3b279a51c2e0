#pragma once

#include "Models/Recognition/RecognizedText.h"
#include "Models/Recognition/TextRecognitionError.h"

#include <QImage>

#include <expected>
#include <stop_token>

// Offline text recognition of a whole image (Simplified and Traditional Chinese, English), used by
// text capture, the editor's and browser's recognition, text redaction and the chat review.
// Implementations may be called from several threads at once.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    // Blocks until done. A stop request ends the work early with Kind::cancelled.
    virtual std::expected<RecognizedText, TextRecognitionError> recognize(const QImage& image,
                                                                          std::stop_token stop) = 0;

    // Gets ready in the background for a recognition that is likely to come (a capture in text mode
    // has started), so that one is not slowed by loading. Returns at once.
    virtual void warmUp() = 0;

    // Gets the least it needs ready in the background and keeps it so, for a recognition that may
    // come at any time (the program has started). Returns at once.
    virtual void keepReady() {}
};
