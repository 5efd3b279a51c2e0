#include "Platform/TesseractRecognizer.h"

#include "Models/L10n.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QtConcurrent/QtConcurrentMap>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <memory>

#include <dlfcn.h>

namespace TesseractRecognizer {
namespace {

constexpr const char* languages = "chi_sim+chi_tra+eng";

// Engines with their language data loaded, handed out one per running call.
class EnginePool {
public:
    std::unique_ptr<tesseract::TessBaseAPI> take() {
        {
            const QMutexLocker lock(&m_mutex);
            if (!m_idle.empty()) {
                auto engine = std::move(m_idle.back());
                m_idle.pop_back();
                return engine;
            }
        }
        auto engine = std::make_unique<tesseract::TessBaseAPI>();
        if (engine->Init(nullptr, languages, tesseract::OEM_LSTM_ONLY) != 0) return nullptr;
        return engine;
    }

    // Tesseract's own data cache is a static that may go before ours: the engines are released with
    // the application object instead.
    void releaseAll() {
        const QMutexLocker lock(&m_mutex);
        m_idle.clear();
    }

    void giveBack(std::unique_ptr<tesseract::TessBaseAPI> engine) {
        engine->Clear();
        const QMutexLocker lock(&m_mutex);
        m_idle.push_back(std::move(engine));
    }

private:
    QMutex m_mutex;
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> m_idle;
};

EnginePool& pool() {
    static EnginePool instance;
    static const bool releasedAtExit = [] {
        qAddPostRoutine([] { pool().releaseAll(); });
        return true;
    }();
    Q_UNUSED(releasedAtExit);
    return instance;
}

bool isCjk(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3000 && u <= 0x303F) ||
           (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x3040 && u <= 0x30FF) ||
           (u >= 0xAC00 && u <= 0xD7AF) || c.isSurrogate();
}

tesseract::PageSegMode pageSegMode(Segmentation segmentation) {
    switch (segmentation) {
    case Segmentation::automatic: return tesseract::PSM_AUTO;
    case Segmentation::singleBlock: return tesseract::PSM_SINGLE_BLOCK;
    case Segmentation::sparse: return tesseract::PSM_SPARSE_TEXT;
    case Segmentation::blocks: return tesseract::PSM_SINGLE_BLOCK;
    }
    return tesseract::PSM_SINGLE_BLOCK;
}

// Grey, dark text on a light ground: what the LSTM models were trained on.
// Small text is not enlarged: doubling the size read small labels no better (measured).
QImage prepared(const QImage& image) {
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    qint64 sum = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) sum += line[x];
    }
    const qint64 count = qint64(grey.width()) * grey.height();
    if (count > 0 && sum < 128 * count) grey.invertPixels();
    return grey;
}

}  // namespace

Options defaultOptions() { return Options{}; }

std::expected<QString, QString> recognize(const QImage& image) { return recognize(image, defaultOptions()); }

QString removeSpacesBetweenCjk(const QString& line) {
    QString result;
    result.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u' ' && !result.isEmpty() && isCjk(result.back())) {
            qsizetype next = i;
            while (next < line.size() && line[next] == u' ') ++next;
            if (next < line.size() && isCjk(line[next])) {
                i = next - 1;
                continue;
            }
        }
        result.append(line[i]);
    }
    return result;
}

namespace {

// Pieces run in parallel on our own threads; Tesseract's OpenMP threads inside each of them would
// only fight over the same cores (measured: many times slower on a busy machine). The setting is
// per thread, so every worker makes it before it recognises.
void useOneOpenMpThread() {
    using SetThreads = void (*)(int);
    static const auto setThreads = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (setThreads) setThreads(1);
}

// Lines of one grey image recognised with one engine; absent when Tesseract fails.
std::optional<QStringList> recognizeLines(const QImage& grey, tesseract::PageSegMode mode, const Options& options) {
    useOneOpenMpThread();
    auto engine = pool().take();
    if (!engine) return std::nullopt;
    engine->SetPageSegMode(mode);
    engine->SetVariable("thresholding_method", QByteArray::number(options.thresholdingMethod).constData());
    engine->SetImage(grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
    engine->SetSourceResolution(96);
    std::optional<QStringList> lines;
    if (engine->Recognize(nullptr) == 0) {
        lines.emplace();
        std::unique_ptr<tesseract::ResultIterator> it(engine->GetIterator());
        if (it) {
            do {
                const std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                if (!utf8) continue;
                const QString line = removeSpacesBetweenCjk(QString::fromUtf8(utf8.get()).trimmed());
                if (!line.isEmpty()) lines->append(line);
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
    }
    pool().giveBack(std::move(engine));
    return lines;
}

// Pieces of the page to recognise one by one, in reading order: each text block of Tesseract's
// layout analysis, long blocks cut into runs of lines so they can be read in parallel. A piece spans
// its block's full width, so the ends of its lines are never cut off.
std::optional<QList<QRect>> textPieces(const QImage& grey, const Options& options) {
    constexpr int linesPerPiece = 6;
    useOneOpenMpThread();
    auto engine = pool().take();
    if (!engine) return std::nullopt;
    engine->SetPageSegMode(tesseract::PSM_AUTO_ONLY);
    engine->SetVariable("thresholding_method", QByteArray::number(options.layoutThresholdingMethod).constData());
    engine->SetImage(grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
    engine->SetSourceResolution(96);
    QList<QRect> pieces;
    std::unique_ptr<tesseract::PageIterator> it(engine->AnalyseLayout());
    const auto box = [&](tesseract::PageIteratorLevel level) {
        int left = 0, top = 0, right = 0, bottom = 0;
        it->BoundingBox(level, &left, &top, &right, &bottom);
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    };
    if (it && !it->Empty(tesseract::RIL_BLOCK)) {
        QRect block;
        QRect piece;
        int lines = 0;
        const auto flush = [&] {
            if (lines > 0) pieces.append(QRect(block.left(), piece.top(), block.width(), piece.height()));
            piece = QRect();
            lines = 0;
        };
        do {
            if (it->IsAtBeginningOf(tesseract::RIL_BLOCK)) {
                flush();
                block = PTIsTextType(it->BlockType()) ? box(tesseract::RIL_BLOCK) : QRect();
            }
            if (block.isNull() || !it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) continue;
            if (lines == linesPerPiece) flush();
            piece |= box(tesseract::RIL_TEXTLINE);
            ++lines;
        } while (it->Next(tesseract::RIL_TEXTLINE));
        flush();
    }
    it.reset();
    pool().giveBack(std::move(engine));
    return pieces;
}

}  // namespace

std::expected<QString, QString> recognize(const QImage& image, const Options& options) {
    if (image.isNull() || image.width() < 3 || image.height() < 3) return QString();
    const QImage grey = prepared(image);
    std::optional<QStringList> lines;
    if (options.segmentation != Segmentation::blocks) {
        lines = recognizeLines(grey, pageSegMode(options.segmentation), options);
    } else if (const auto pieces = textPieces(grey, options)) {
        // A margin around each piece keeps letters at its edge whole.
        constexpr int margin = 8;
        const auto recognisePiece = [&](const QRect& piece) {
            return recognizeLines(grey.copy(piece.adjusted(-margin, -margin, margin, margin) & grey.rect()),
                                  tesseract::PSM_SINGLE_BLOCK, options);
        };
        const QList<std::optional<QStringList>> results = QtConcurrent::blockingMapped(*pieces, recognisePiece);
        lines.emplace();
        for (const auto& result : results) {
            if (!result) {
                lines.reset();
                break;
            }
            lines->append(*result);
        }
    }
    if (!lines) return std::unexpected(L10n::text(QStringLiteral("文字识别引擎无法读取图像")));
    return lines->join(u'\n').trimmed();
}

}  // namespace TesseractRecognizer
