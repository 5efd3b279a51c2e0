#pragma once

#include "Platform/Recognition/TextRecognizer.h"

#include <QImage>

#include <atomic>

// Reads "text" drawn as solid near-black bars: each run of rows holding such pixels is one line,
// boxed from its leftmost to its rightmost dark pixel. The line's text is the name given for the
// bar's left edge (or "line"), followed by "@" and the height of the image it was read from, so a
// test can tell which tile a line came from.
class BarTextRecognizer final : public TextRecognizer {
public:
    std::function<QString(QRect)> nameOf = [](QRect) { return QStringLiteral("line"); };
    bool tagWithImageHeight = true;

    std::expected<RecognizedText, TextRecognitionError> recognize(const QImage& source, std::stop_token stop) override {
        ++calls;
        if (stop.stop_requested())
            return std::unexpected(TextRecognitionError{TextRecognitionError::Kind::cancelled, {}});
        const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
        RecognizedText result;
        int start = -1;
        int left = image.width();
        int right = -1;
        const auto close = [&](int end) {
            if (start < 0) return;
            const QRect box(left, start, right - left + 1, end - start);
            QString text = nameOf(box);
            if (tagWithImageHeight) text += QStringLiteral("@%1").arg(image.height());
            result.lines.append({text, box});
            start = -1;
            left = image.width();
            right = -1;
        };
        for (int y = 0; y < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            bool dark = false;
            for (int x = 0; x < image.width(); ++x) {
                const uchar* p = row + x * 4;
                if (p[0] < 8 && p[1] < 8 && p[2] < 8) {
                    dark = true;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            if (dark && start < 0) start = y;
            if (!dark) close(y);
        }
        close(image.height());
        return result;
    }

    std::expected<RecognizedText, TextRecognitionError> recognizeRows(const QImage& image, Rows rows,
                                                                      std::stop_token stop) override {
        auto read = TextRecognizer::recognizeRows(image, rows, stop);
        if (read) linesInRows += int(read->lines.size());
        return read;
    }

    void warmUp() override {}

    std::atomic<int> calls = 0;
    // The lines given for the rows asked, over all calls asking for rows.
    std::atomic<int> linesInRows = 0;
};
