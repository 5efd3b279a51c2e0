#include "Platform/TesseractRecognizer.h"

#include "Models/L10n.h"

#include <QList>
#include <QMutex>
#include <QStringList>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <memory>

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
    }
    return tesseract::PSM_SINGLE_BLOCK;
}

// Grey, dark text on a light ground: what the LSTM models were trained on.
QImage prepared(const QImage& image, double scale) {
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (scale > 1) {
        grey = grey.scaled(qRound(grey.width() * scale), qRound(grey.height() * scale), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
    }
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

std::expected<QString, QString> recognize(const QImage& image) { return recognize(image, defaultOptions()); }

std::expected<QString, QString> recognize(const QImage& image, const Options& options) {
    if (image.isNull() || image.width() < 3 || image.height() < 3) return QString();
    auto engine = pool().take();
    if (!engine) return std::unexpected(L10n::text(QStringLiteral("无法载入文字识别语言数据")));
    const QImage grey = prepared(image, options.smallTextScale);
    engine->SetPageSegMode(pageSegMode(options.segmentation));
    engine->SetImage(grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
    engine->SetSourceResolution(96);
    const int failed = engine->Recognize(nullptr);
    QStringList lines;
    if (failed == 0) {
        std::unique_ptr<tesseract::ResultIterator> it(engine->GetIterator());
        if (it) {
            do {
                const std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                if (!utf8) continue;
                const QString line = removeSpacesBetweenCjk(QString::fromUtf8(utf8.get()).trimmed());
                if (!line.isEmpty()) lines.append(line);
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
    }
    pool().giveBack(std::move(engine));
    if (failed != 0) return std::unexpected(L10n::text(QStringLiteral("文字识别引擎无法读取图像")));
    return lines.join(u'\n').trimmed();
}

}  // namespace TesseractRecognizer
