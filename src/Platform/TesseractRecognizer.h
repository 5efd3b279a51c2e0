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
};

// The options every caller uses, chosen by measuring on the rendered screenshots of the tests
// (dense page, columns, small labels, dark theme, chat bubbles): one block for the whole image
// merged the two columns line by line; Tesseract's own segmentation, like any global Otsu
// binarisation, lost the text on light green chat bubbles; layout found on a Sauvola image and
// each piece read on its own Otsu image read all of them, the columns in order.
Options defaultOptions();

// Recognised lines in reading order joined by "\n", trimmed; an error text when Tesseract fails.
std::expected<QString, QString> recognize(const QImage& image);
std::expected<QString, QString> recognize(const QImage& image, const Options& options);

// Tesseract puts spaces between CJK characters; the text of a line without them.
QString removeSpacesBetweenCjk(const QString& line);

}  // namespace TesseractRecognizer
