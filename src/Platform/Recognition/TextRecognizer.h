#pragma once

#include "Models/Recognition/RecognizedText.h"
#include "Models/Recognition/TextRecognitionError.h"

#include <QImage>
#include <QStringList>

#include <algorithm>
#include <expected>
#include <iterator>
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

    // Image rows from `top` up to `bottom`, which is left out.
    struct Rows {
        int top;
        int bottom;

        bool reached(const QRect& box) const { return box.bottom() >= top && box.top() < bottom; }
    };

    // Only the lines reaching into `rows`: a tall image read in overlapping tiles has each line read
    // once. Here the whole image is read and the other lines left out.
    virtual std::expected<RecognizedText, TextRecognitionError> recognizeRows(const QImage& image, Rows rows,
                                                                              std::stop_token stop) {
        auto all = recognize(image, stop);
        if (!all) return all;
        RecognizedText kept;
        std::ranges::copy_if(all->lines, std::back_inserter(kept.lines),
                             [&](const RecognizedLine& line) { return rows.reached(line.box); });
        kept.text = textOf(kept.lines);
        return kept;
    }

    // The lines' texts, one a line, trimmed.
    static QString textOf(const QList<RecognizedLine>& lines) {
        QStringList texts;
        for (const RecognizedLine& line : lines) texts.append(line.text);
        return texts.join(u'\n').trimmed();
    }

    // Gets ready in the background for a recognition that is likely to come (a capture in text mode
    // has started), so that one is not slowed by loading. Returns at once.
    virtual void warmUp() = 0;

    // Gets the least it needs ready in the background and keeps it so, for a recognition that may
    // come at any time (the program has started). Returns at once.
    virtual void keepReady() {}
};
