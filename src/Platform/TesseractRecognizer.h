#pragma once

#include <QImage>
#include <QString>

#include <expected>

// Offline text recognition with Tesseract 5 (LSTM) and the chi_sim, chi_tra and eng data. The
// language data is loaded once per worker and kept: engines are pooled and reused across calls, so
// calls may run in parallel on several threads.
namespace TesseractRecognizer {

enum class Segmentation { automatic, singleBlock, sparse };

struct Options {
    Segmentation segmentation = Segmentation::singleBlock;
    // Images whose text is small are enlarged by this factor before recognition (1 = never).
    double smallTextScale = 1;
};

// The options every caller uses; chosen by measuring on rendered screenshots.
Options defaultOptions();

// Recognised lines in reading order joined by "\n", trimmed; an error text when Tesseract fails.
std::expected<QString, QString> recognize(const QImage& image);
std::expected<QString, QString> recognize(const QImage& image, const Options& options);

// Tesseract puts spaces between CJK characters; the text of a line without them.
QString removeSpacesBetweenCjk(const QString& line);

}  // namespace TesseractRecognizer
