#pragma once

#include <QImage>
#include <QString>

#include <expected>

// Offline text recognition with Tesseract 5 (LSTM) and the chi_sim, chi_tra and eng data. The
// language data is loaded once per worker and kept: engines are pooled and reused across calls, so
// calls may run in parallel on several threads.
namespace TesseractRecognizer {

enum class Segmentation {
    automatic,    // Tesseract's page segmentation and recognition in one pass
    singleBlock,  // the whole image as one block of lines
    sparse,       // scattered text
    blocks,       // Tesseract's layout analysis, then each text block as one block, in parallel
};

struct Options {
    Segmentation segmentation = Segmentation::blocks;
    // Binarisation: 0 global Otsu, 1 local Otsu, 2 Sauvola; the layout analysis may use another one.
    int thresholdingMethod = 0;
    int layoutThresholdingMethod = 2;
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
