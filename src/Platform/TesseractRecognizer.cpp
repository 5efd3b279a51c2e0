/*
 * Recognises the text of an image in two passes with engines from the pool. The picture becomes
 * dark-on-light grey, textPieces cuts it into pieces by layout analysis, and recognizeLines reads
 * the pieces in parallel, each with an engine leased for it. The lease of the layout pass ends
 * before the workers start; with a limit of one engine they would otherwise wait for it. Lines are
 * joined in the order of the pieces, and a Failure from either pass becomes a TextRecognitionError
 * in errorOf.
 */
#include "Platform/TesseractRecognizer.h"

#include "Models/L10n.h"

#include <QList>
#include <QtConcurrent/QtConcurrentMap>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <memory>
#include <optional>

#include <dlfcn.h>

namespace {

// Sees one UTF-16 unit at a time. Ideographs beyond U+FFFF arrive as two surrogates, so either
// half counts as CJK, which also takes in other characters up there, such as emoji. CJK
// punctuation, full-width forms, kana and Hangul syllables count too.
bool isCjk(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3000 && u <= 0x303F) ||
           (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x3040 && u <= 0x30FF) ||
           (u >= 0xAC00 && u <= 0xD7AF) || c.isSurrogate();
}

// Grey, dark text on a light ground: what the LSTM models were trained on.
QImage prepared(const QImage& image) {
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // 64 bits, because at 255 a pixel a 32-bit sum would overflow beyond about 8.4 million pixels.
    qint64 sum = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) sum += line[x];
    }
    const qint64 count = qint64(grey.width()) * grey.height();
    // Compares the mean with 128 without dividing: 100 pixels are inverted when they sum to less
    // than 12800. An empty image is left alone.
    if (count > 0 && sum < 128 * count) grey.invertPixels();
    return grey;
}

// Pieces run in parallel on our own threads; Tesseract's OpenMP threads inside each of them would
// only fight over the same cores. The setting is per thread, so every worker makes it.
void useOneOpenMpThread() {
    using SetThreads = void (*)(int);
    // Looked up once at run time among the loaded libraries, so the program need not link to
    // OpenMP; without such a library the pointer is null and nothing is set.
    static const auto setThreads = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (setThreads) setThreads(1);
}

void setImage(tesseract::TessBaseAPI& engine, const QImage& grey) {
    // One byte per pixel, with Qt's own row length: QImage pads rows to four bytes, so a row 10
    // pixels wide takes 12. The resolution follows because it applies to the image just set.
    engine.SetImage(grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
    engine.SetSourceResolution(96);
}

QRect boxOf(const tesseract::PageIterator& it, tesseract::PageIteratorLevel level) {
    int left = 0, top = 0, right = 0, bottom = 0;
    it.BoundingBox(level, &left, &top, &right, &bottom);
    // Tesseract's right and bottom lie one past the box, while QRect takes the last pixel inside:
    // 10 to 20 becomes 10 to 19, width 10. If the four zeros stay as they are, the result is a
    // null rectangle.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

struct Failure {
    TextRecognitionError::Kind kind;
};

// Lines of the `piece` of a grey image, in image coordinates.
std::expected<QList<RecognizedLine>, Failure> recognizeLines(TesseractEnginePool& pool, const QImage& grey,
                                                             const QRect& piece, std::stop_token stop) {
    useOneOpenMpThread();
    if (stop.stop_requested()) return std::unexpected(Failure{TextRecognitionError::Kind::cancelled});
    auto engine = pool.take(stop);
    if (!engine) {
        // An empty lease comes from a stop while waiting or from an engine that did not load; the
        // token tells which.
        return std::unexpected(Failure{stop.stop_requested() ? TextRecognitionError::Kind::cancelled
                                                             : TextRecognitionError::Kind::failed});
    }
    // Engines are shared and keep their settings between leases. The layout pass leaves another
    // mode and threshold method behind, so both passes set the two each time.
    engine->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    engine->SetVariable("thresholding_method", "0");
    const QImage image = grey.copy(piece);
    setImage(*engine, image);
    // No monitor is passed, so a stop request is not noticed while a piece is being read; it takes
    // effect before the next piece begins.
    if (engine->Recognize(nullptr) != 0) return std::unexpected(Failure{TextRecognitionError::Kind::failed});
    QList<RecognizedLine> lines;
    const std::unique_ptr<tesseract::ResultIterator> it(engine->GetIterator());
    if (it) {
        do {
            const std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            // In a do-while loop, continue goes to the condition, so the iterator still moves on.
            if (!utf8) continue;
            const QString text = TesseractRecognizer::removeSpacesBetweenCjk(QString::fromUtf8(utf8.get()).trimmed());
            // The engine saw the piece as an image of its own, starting at 0,0. A line at 5,3 in a
            // piece whose corner is 100,200 is moved to 105,203.
            if (!text.isEmpty()) lines.append({text, boxOf(*it, tesseract::RIL_TEXTLINE).translated(piece.topLeft())});
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    return lines;
}

// Pieces of the page to recognise one by one, in reading order: each text block of Tesseract's
// layout analysis, long blocks cut into runs of lines so they can be read in parallel. A piece spans
// its block's full width, so the ends of its lines are never cut off.
std::expected<QList<QRect>, Failure> textPieces(TesseractEnginePool& pool, const QImage& grey, std::stop_token stop) {
    constexpr int linesPerPiece = 6;
    useOneOpenMpThread();
    auto engine = pool.take(stop);
    if (!engine) {
        return std::unexpected(Failure{stop.stop_requested() ? TextRecognitionError::Kind::cancelled
                                                             : TextRecognitionError::Kind::failed});
    }
    engine->SetPageSegMode(tesseract::PSM_AUTO_ONLY);
    engine->SetVariable("thresholding_method", "2");
    setImage(*engine, grey);
    QList<QRect> pieces;
    const std::unique_ptr<tesseract::PageIterator> it(engine->AnalyseLayout());
    if (it && !it->Empty(tesseract::RIL_BLOCK)) {
        QRect block;
        QRect piece;
        int lines = 0;
        const auto flush = [&] {
            // Width comes from the block and height from the lines collected so far, so block must
            // still be the one those lines belong to.
            if (lines > 0) pieces.append(QRect(block.left(), piece.top(), block.width(), piece.height()));
            piece = QRect();
            lines = 0;
        };
        do {
            if (it->IsAtBeginningOf(tesseract::RIL_BLOCK)) {
                // Closes the last piece of the previous block before block is replaced. A block
                // that is not text gets a null rectangle, and its lines are skipped below.
                flush();
                block = PTIsTextType(it->BlockType()) ? boxOf(*it, tesseract::RIL_BLOCK) : QRect();
            }
            if (block.isNull() || !it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) continue;
            // Checked before the line is added, so a block of 14 lines gives pieces of 6, 6 and 2.
            if (lines == linesPerPiece) flush();
            piece |= boxOf(*it, tesseract::RIL_TEXTLINE);
            ++lines;
        } while (it->Next(tesseract::RIL_TEXTLINE));
        flush();
    }
    return pieces;
}

TextRecognitionError errorOf(Failure failure) {
    if (failure.kind == TextRecognitionError::Kind::cancelled) return {TextRecognitionError::Kind::cancelled, {}};
    return {TextRecognitionError::Kind::failed, L10n::text(QStringLiteral("文字识别引擎无法读取图像"))};
}

}  // namespace

TesseractRecognizer::Config TesseractRecognizer::defaultConfig() {
    // At least 1: with a limit of 0, take would wait until it is stopped.
    return Config{.engineLimit = std::max(1, QThread::idealThreadCount())};
}

TesseractRecognizer::TesseractRecognizer() : TesseractRecognizer(defaultConfig()) {}

TesseractRecognizer::TesseractRecognizer(Config config)
    : m_pool({.limit = config.engineLimit, .idleTimeout = config.idleTimeout, .clock = std::move(config.clock)}) {}

// Members go in reverse order, so m_warmUp is joined before the pool that its thread uses is
// destroyed.
TesseractRecognizer::~TesseractRecognizer() = default;

std::expected<RecognizedText, TextRecognitionError> TesseractRecognizer::recognize(const QImage& image,
                                                                                   std::stop_token stop) {
    if (stop.stop_requested()) return std::unexpected(errorOf({TextRecognitionError::Kind::cancelled}));
    // An image too small to hold text is a success with no lines, not an error.
    if (image.isNull() || image.width() < 3 || image.height() < 3) return RecognizedText{};
    const QImage grey = prepared(image);
    const auto pieces = textPieces(m_pool, grey, stop);
    if (!pieces) return std::unexpected(errorOf(pieces.error()));
    // A margin around each piece keeps letters at its edge whole.
    constexpr int margin = 8;
    const auto recognisePiece = [&](const QRect& piece) {
        // Clipped to the image, since QImage::copy fills anything outside with 0, which is black
        // here. A piece starting at x = 3 would begin at -5 and is cut to 0.
        return recognizeLines(m_pool, grey, piece.adjusted(-margin, -margin, margin, margin) & grey.rect(), stop);
    };
    // Blocks until the pieces are done, so capturing grey and stop by reference holds. Results
    // keep the order of the pieces, whichever finishes first.
    const auto results = QtConcurrent::blockingMapped(*pieces, recognisePiece);
    RecognizedText result;
    for (const auto& lines : results) {
        // One failed or cancelled piece gives up the whole result, so a caller does not get text
        // with gaps.
        if (!lines) return std::unexpected(errorOf(lines.error()));
        result.lines.append(*lines);
    }
    QStringList texts;
    for (const RecognizedLine& line : std::as_const(result.lines)) texts.append(line.text);
    result.text = texts.join(u'\n').trimmed();
    return result;
}

void TesseractRecognizer::warmUp() {
    // The exchange lets one caller through; calls during a running warm-up return at once.
    if (m_warming.exchange(true)) return;
    // m_warming is cleared as the thread's last step, so a thread still joinable here is at its
    // end and the join hardly waits.
    if (m_warmUp.joinable()) m_warmUp.join();
    m_warmUp = std::jthread([this] {
        m_pool.prepareOne();
        m_warming = false;
    });
}

int TesseractRecognizer::engineCount() const { return m_pool.engineCount(); }

void TesseractRecognizer::releaseIdleEngines() { m_pool.releaseIdle(); }

void TesseractRecognizer::releaseEngines() { m_pool.releaseAll(); }

QString TesseractRecognizer::removeSpacesBetweenCjk(const QString& line) {
    QString result;
    result.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A run of spaces goes only when both neighbours are CJK: "中 文 ab" becomes "中文 ab". Once a
        // space has been kept, the last character is no longer CJK, so the rest of its run stays
        // too.
        if (line[i] == u' ' && !result.isEmpty() && isCjk(result.back())) {
            qsizetype next = i;
            while (next < line.size() && line[next] == u' ') ++next;
            if (next < line.size() && isCjk(line[next])) {
                // One before the next character, because the loop's own step adds one.
                i = next - 1;
                continue;
            }
        }
        result.append(line[i]);
    }
    return result;
}
