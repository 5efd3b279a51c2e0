#include "Platform/Recognition/TesseractRecognizer.h"

#include "Models/L10n.h"
#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/GlyphPainter.h"
#include "Platform/Recognition/LineSymbol.h"
#include "Platform/Recognition/ChineseCharacters.h"
#include "Platform/Recognition/LineCorrections.h"
#include "Platform/Recognition/LineReading.h"
#include "Platform/Recognition/LowerPriority.h"
#include "Platform/Recognition/OpenMpTeams.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SideBySideReading.h"
#include "Platform/Recognition/Steps/ReadBitmapLetters.h"
#include "Platform/Recognition/SymbolKinds.h"
#include "Platform/Recognition/TextLineFinder.h"
#include "Platform/SharedPoolWait.h"
#include "Platform/WorkerPool.h"

#include <QFile>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QScopeGuard>
#include <QThread>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <latch>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <malloc.h>

namespace {

// The pixels of the box (row by row) that belong to something crossing the line rather than to its
// text (a button's frame around its label, the next line's descenders): ink reaching two rows or
// more past the box, and the ink joined to it. `map` takes the image's grey to dark ink on white.
std::vector<bool> crossingInk(const QImage& grey, const QRect& box, const uchar (&map)[256]) {
    constexpr int reach = 3;
    // Frames are often lighter than text.
    constexpr int faintInk = 200;
    const QRect around = box.adjusted(0, -reach, 0, reach) & grey.rect();
    const int w = around.width();
    std::vector<bool> seen(size_t(w * around.height()), false);
    std::vector<QPoint> stack;
    const auto ink = [&](int x, int y) { return map[grey.constScanLine(y)[x]] < faintInk; };
    const auto visit = [&](int x, int y) {
        if (!around.contains(x, y)) return;
        const size_t at = size_t((y - around.top()) * w + x - around.left());
        if (seen[at] || !ink(x, y)) return;
        seen[at] = true;
        stack.emplace_back(x, y);
    };
    for (int y = around.top(); y <= around.bottom(); ++y) {
        if (y > box.top() - 2 && y < box.bottom() + 2) continue;
        for (int x = around.left(); x <= around.right(); ++x) visit(x, y);
    }
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) visit(p.x() + dx, p.y() + dy);
        }
    }
    std::vector<bool> crossing(size_t(box.width() * box.height()), false);
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            crossing[size_t(y * box.width() + x)] = seen[size_t((box.top() + y - around.top()) * w + x)];
        }
    }
    return crossing;
}

// The line cut out on a white margin as dark text on white, its contrast stretched: what the LSTM
// models were trained on, whatever the colours of the screen.
QImage lineImage(const QImage& grey, const QRect& box) {
    // Counted with the pixels around the box, which are ground: a lone character may fill its box
    // with as much of its ink as of the ground (回 of 12 px).
    constexpr int around = 2;
    const QRect counted = box.adjusted(-around, -around, around, around) & grey.rect();
    int histogram[256] = {};
    for (int y = counted.top(); y <= counted.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = counted.left(); x <= counted.right(); ++x) ++histogram[row[x]];
    }
    const int ground = int(std::max_element(std::begin(histogram), std::end(histogram)) - std::begin(histogram));
    // Ink is what stands out from the ground; the side it stands out on says light or dark text.
    constexpr int inkStep = 40;
    qint64 darker = 0, lighter = 0;
    for (int v = 0; v < 256; ++v) {
        if (v < ground - inkStep) darker += histogram[v];
        if (v > ground + inkStep) lighter += histogram[v];
    }
    const bool lightText = lighter > darker;
    // The ink level: the far end of the ink, past a few stray pixels.
    const qint64 inkPixels = std::max<qint64>(1, lightText ? lighter : darker);
    int ink = lightText ? 255 : 0;
    qint64 seen = 0;
    for (int i = 0; i < 256; ++i) {
        const int v = lightText ? 255 - i : i;
        seen += histogram[v];
        if (seen * 20 > inkPixels) {
            ink = v;
            break;
        }
    }
    if (std::abs(ground - ink) < inkStep) ink = lightText ? 255 : 0;
    uchar map[256];
    for (int v = 0; v < 256; ++v) {
        const double share = double(v - ink) / double(ground - ink);  // 0 at the ink, 1 at the ground
        map[v] = uchar(std::clamp(int(std::lround(share * 255)), 0, 255));
    }
    const std::vector<bool> crossing = crossingInk(grey, box, map);
    const int margin = std::max(4, box.height() / 4);
    QImage line(box.width() + 2 * margin, box.height() + 2 * margin, QImage::Format_Grayscale8);
    line.fill(255);
    for (int y = 0; y < box.height(); ++y) {
        const uchar* from = grey.constScanLine(box.top() + y) + box.left();
        uchar* to = line.scanLine(margin + y) + margin;
        for (int x = 0; x < box.width(); ++x) to[x] = crossing[size_t(y * box.width() + x)] ? 255 : map[from[x]];
    }
    return line;
}

struct Failure {
    TextRecognitionError::Kind kind;
};

using Symbol = LineSymbol;

// The line's characters as one engine reads them, the image scaled by `scale` for it (the boxes
// stay in the image's own pixels).
std::vector<Symbol> symbolsOf(tesseract::TessBaseAPI& engine, const QImage& original, double scale = 1.0) {
    // An image without ink holds no text, whatever the model makes of it (a blank between two buttons'
    // frames, the frames taken out, read as 用).
    if (GlyphComparison::inkedColumnRuns(original).empty()) return {};
    const QImage line = scale == 1.0 ? original
                                     : original.scaled(int(original.width() * scale), int(original.height() * scale),
                                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    engine.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    engine.SetImage(line.constBits(), line.width(), line.height(), 1, static_cast<int>(line.bytesPerLine()));
    engine.SetSourceResolution(96);
    std::vector<Symbol> symbols;
    if (engine.Recognize(nullptr) == 0) {
        // The spaces are where the line's text has them: the word boundaries of the iterator put one
        // between every two Chinese characters and around digits.
        const std::unique_ptr<char[]> utf8Line(engine.GetUTF8Text());
        const QString lineText = utf8Line ? QString::fromUtf8(utf8Line.get()) : QString();
        qsizetype at = 0;
        const std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
        if (it && !it->Empty(tesseract::RIL_SYMBOL)) {
            do {
                const std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_SYMBOL));
                int left = 0, top = 0, right = 0, bottom = 0;
                if (!utf8 || !it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom)) continue;
                const QString text = QString::fromUtf8(utf8.get());
                qsizetype next = at;
                while (next < lineText.size() && lineText[next].isSpace()) ++next;
                const bool found = QStringView(lineText).mid(next).startsWith(text);
                const auto unscale = [&](int v) { return int(std::lround(v / scale)); };
                symbols.push_back(
                    {text, QRect(QPoint(unscale(left), unscale(top)), QPoint(unscale(right) - 1, unscale(bottom) - 1)),
                     found && next > at, it->Confidence(tesseract::RIL_SYMBOL)});
                if (found) at = next + text.size();
            } while (it->Next(tesseract::RIL_SYMBOL));
        }
    }
    engine.Clear();
    return symbols;
}

// The stretches of the line around the doubtful symbols read again, once at each scale (the image
// enlarged by it): a character and a half either side of them is context enough for the model, and
// reading costs by the width read. The stretches are read side by side where a Simplified engine is
// to spare, the widest first: the last to end is a narrow one.
std::vector<std::vector<Symbol>> symbolsAround(tesseract::TessBaseAPI& engine, TesseractEnginePool& spare,
                                               QThreadPool& threads, const QImage& line,
                                               const std::vector<Symbol>& read, const std::vector<bool>& doubts,
                                               std::span<const double> scales) {
    const int em = GlyphComparison::inkHeight(line);
    std::vector<std::pair<int, int>> stretches;
    for (size_t i = 0; i < read.size(); ++i) {
        if (!doubts[i]) continue;
        const int from = std::max(0, read[i].box.left() - em * 3 / 2);
        const int to = std::min(line.width() - 1, read[i].box.right() + em * 3 / 2);
        if (!stretches.empty() && from <= stretches.back().second) {
            stretches.back().second = std::max(stretches.back().second, to);
        } else {
            stretches.emplace_back(from, to);
        }
    }
    // Each stretch at each scale, its symbols in the line's image.
    std::vector<std::vector<std::vector<Symbol>>> parts(scales.size(),
                                                        std::vector<std::vector<Symbol>>(stretches.size()));
    struct Part {
        size_t scale, stretch;
    };
    std::vector<Part> order;
    for (size_t k = 0; k < scales.size(); ++k) {
        for (size_t j = 0; j < stretches.size(); ++j) order.push_back({k, j});
    }
    std::ranges::stable_sort(order, std::greater<>(), [&](const Part& p) {
        return (stretches[p.stretch].second - stretches[p.stretch].first + 1) * scales[p.scale];
    });
    std::vector<SideBySideReading::Reading> readings;
    for (const Part& p : order) {
        readings.emplace_back([&, p](tesseract::TessBaseAPI& reader) {
            const auto [from, to] = stretches[p.stretch];
            std::vector<Symbol>& symbols = parts[p.scale][p.stretch];
            symbols = symbolsOf(reader, line.copy(from, 0, to - from + 1, line.height()), scales[p.scale]);
            for (Symbol& s : symbols) s.box.translate(from, 0);
        });
    }
    SideBySideReading::run(engine, spare, threads, readings);
    std::vector<std::vector<Symbol>> symbols(scales.size());
    for (size_t k = 0; k < scales.size(); ++k) {
        for (std::vector<Symbol>& part : parts[k]) std::ranges::move(part, std::back_inserter(symbols[k]));
    }
    return symbols;
}

struct Engines {
    TesseractEnginePool& simplified;
    TesseractEnginePool& traditional;
    TesseractEnginePool& english;
};

// Whether the Simplified model's word list holds the word, or, for a word of Latin letters (which that
// list holds few of), the English model's: the English engine is loaded on the first such question.
bool isWord(tesseract::TessBaseAPI& simplified, TesseractEnginePool& english, const QString& word,
            std::stop_token stop) {
    const QByteArray utf8 = word.toUtf8();
    if (simplified.IsValidWord(utf8.constData()) != 0) return true;
    if (word.isEmpty() || english.failed() ||
        !std::ranges::all_of(word, [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); }))
        return false;
    const TesseractEnginePool::Lease engine = english.take(stop);
    return engine && engine->IsValidWord(utf8.constData()) != 0;
}

// The common characters the Simplified model lacks: the same for every engine. Known to the launch's
// warm-up once its sample is read.
std::atomic<const QString*> missingKnown = nullptr;
const QString& missingCharacters(tesseract::TessBaseAPI& simplified) {
    static const QString missing = ChineseCharacters::commonCharactersMissing(
        [&](const QString& c) { return simplified.IsValidCharacter(c.toUtf8().constData()); });
    missingKnown = &missing;
    return missing;
}

struct ReadLine {
    QString text;
    QList<RecognizedSymbol> symbols;
};

// One line's text: its pieces read as Simplified Chinese, then corrected by the steps in order (which
// read pieces again, with this engine or the Traditional model, where they need to).
std::expected<ReadLine, Failure> readLine(tesseract::TessBaseAPI& simplifiedEngine, Engines engines, QThreadPool& tasks,
                                          const QImage& grey, const QList<QRect>& pieces, std::stop_token stop) {
    TesseractEnginePool& spare = engines.simplified;
    TesseractEnginePool& traditional = engines.traditional;
    TesseractEnginePool& english = engines.english;
    const QString& missing = missingCharacters(simplifiedEngine);
    const auto facts = std::make_shared<LineFacts>();
    LineReading line;
    QList<QPoint> origins;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QImage image = lineImage(grey, pieces[i]);
        // The piece lies on a margin in its image (see lineImage).
        const int margin = (image.height() - pieces[i].height()) / 2;
        origins.append(pieces[i].topLeft() - QPoint(margin, margin));
        const bool last = i + 1 == pieces.size();
        const auto readOnward = [&simplifiedEngine, &grey, &pieces, i, image, last](int from, double scale) {
            // Followed by as much of the next piece as a character and a half.
            const int em = GlyphComparison::inkHeight(image);
            const QRect& piece = pieces[i];
            const QImage context =
                last ? image
                     : lineImage(grey, piece.united(
                                           QRect(pieces[i + 1].topLeft(),
                                                 QSize(std::min(pieces[i + 1].width(), em * 3 / 2), piece.height()))));
            std::vector<Symbol> read =
                symbolsOf(simplifiedEngine, context.copy(from, 0, context.width() - from, context.height()), scale);
            for (Symbol& s : read) s.box.translate(from, 0);
            return read;
        };
        line.pieces.push_back({symbolsOf(simplifiedEngine, image),
                               LinePiece{
                                   .image = image,
                                   .margin = margin,
                                   .missing = missing,
                                   .line = facts,
                                   .isWord =
                                       [&simplifiedEngine, &english, stop](const QString& word) {
            return isWord(simplifiedEngine, english, word, stop);
                                   },
                                   .readAround =
                                       [&simplifiedEngine, &spare, &tasks, image](const std::vector<Symbol>& around,
                                                                                  const std::vector<bool>& marked,
                                                                                  std::span<const double> scales) {
            return symbolsAround(simplifiedEngine, spare, tasks, image, around, marked, scales);
                                   },
                               .readEnlarged = [&simplifiedEngine, image](
                                                   double scale) { return symbolsOf(simplifiedEngine, image, scale); },
                               .readOnward = readOnward, .last = last,
        }});
    }
    // A Traditional engine is taken for each reading only: there are fewer of them than workers, and
    // one held through all the steps of a line kept the other lines waiting for it.
    line.readTraditional = [&](const QImage& image) -> std::optional<std::vector<Symbol>> {
        const TesseractEnginePool::Lease engine = traditional.take(stop);
        if (!engine) return std::nullopt;
        return symbolsOf(*engine, image);
    };
    line.simplifiedHas = [&](const QString& c) { return simplifiedEngine.IsValidCharacter(c.toUtf8().constData()); };
    LineCorrections::correct(line);
    if (line.failed) {
        return std::unexpected(Failure{stop.stop_requested() ? TextRecognitionError::Kind::cancelled
                                                             : TextRecognitionError::Kind::failed});
    }
    const LineText text = textOf(line);
    ReadLine read{text.text, {}};
    const std::vector<SpacedSymbol> symbols = spacedSymbols(line);
    for (size_t i = 0; i < symbols.size(); ++i) {
        read.symbols.append(RecognizedSymbol{symbols[i].symbol->text,
                                             symbols[i].symbol->box.translated(origins[qsizetype(symbols[i].piece)]),
                                             text.starts[i]});
    }
    return read;
}

// Readers for the lines. A reader without an engine ready loads one first, which takes as long as
// reading several short lines: a few lines are read by the engines ready (or being loaded by a
// warm-up) alone, and more are loaded for many lines.
int threadsFor(const TesseractEnginePool& engines, int workers, int lines) {
    constexpr int linesPerLoad = 6;
    const int ready = engines.readySoonCount();
    const int threads = std::min(workers, lines);
    return ready > 0 ? std::min(threads, std::max(ready, lines / linesPerLoad)) : threads;
}

// The lines (each as its pieces) read by up to `workers` tasks on `tasks`, each with its own engine
// for as long as there are lines.
std::expected<QList<ReadLine>, Failure> readLines(Engines engines, QThreadPool& tasks, const QImage& grey,
                                                  const QList<QList<QRect>>& lines, int workers, std::stop_token stop) {
    QList<ReadLine> texts(lines.size());
    std::atomic<int> next = 0;
    std::atomic<bool> failed = false;
    {
        const SharedPoolWait waiting;
        // Waited for by count, not by their futures: a future waited for runs its task on the waiting
        // thread if it has not begun, outside the recogniser's pool and its count of threads.
        const int readers = threadsFor(engines.simplified, workers, int(lines.size()));
        std::latch done(readers);
        for (int i = 0; i < readers; ++i) {
            WorkerPool::start(tasks, [&] {
                const auto counted = qScopeGuard([&] { done.count_down(); });
                withoutOpenMpTeams();
                const LowerPriority lowered;
                auto engine = engines.simplified.take(stop);
                if (!engine) {
                    if (!stop.stop_requested()) failed = true;
                    return;
                }
                for (int line = next++; line < lines.size() && !stop.stop_requested() && !failed; line = next++) {
                    auto text = readLine(*engine, engines, tasks, grey, lines[line], stop);
                    if (text) {
                        texts[line] = *text;
                    } else if (text.error().kind == TextRecognitionError::Kind::failed) {
                        failed = true;
                    }
                }
            });
        }
        done.wait();
    }
    if (stop.stop_requested()) return std::unexpected(Failure{TextRecognitionError::Kind::cancelled});
    if (failed) return std::unexpected(Failure{TextRecognitionError::Kind::failed});
    return texts;
}

// Two lines as dialogs show them, Chinese with Latin, digits and punctuation, in the desktop's font.
QImage sampleText() {
    QImage image(360, 56, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(8, 22), QStringLiteral("设置已保存，共 12 项（用时 0.5 秒）。"));
    painter.drawText(QPoint(8, 44), QStringLiteral("Settings saved: 12 items, 0.5 s."));
    return image;
}

// Each piece of work on a thread of its own that ends with it, its glyphs drawn there, and the memory
// they held then given back: Qt keeps the fonts a thread drew with, and the pages of their files,
// until it ends (about 60 MB for the Chinese fonts' shapes).
void runApart(const std::vector<std::function<void()>>& works) {
    std::vector<std::unique_ptr<QThread>> threads;
    for (const std::function<void()>& work : works) {
        threads.emplace_back(QThread::create([&work] {
            const GlyphPainter::DrawingHere here;
            work();
        }));
        threads.back()->start();
    }
    for (const auto& thread : threads) thread->wait();
    malloc_trim(0);
}

// What the corrections' first comparisons would wait for, set up ahead: the common characters' coarse
// shapes in each Chinese font, which the search for a misread character ranks them by (measured: a
// quarter of a dialog's first reading), and the ink sizes of the small letters and their pairs in
// each Latin font, tried on a letter's ink that may be two letters boxed as one.
void prepareComparisons() {
    std::vector<std::function<void()>> works;
    for (const ScreenFonts::ChineseFont& font : ScreenFonts::chinese()) {
        works.emplace_back(
            [&font] { GlyphComparison::prepareNearestGlyphs(ChineseCharacters::commonCharacters(), font.simplified); });
    }
    for (const QFont& font : ScreenFonts::latin()) {
        works.emplace_back([&font] {
            for (char16_t first = u'a'; first <= u'z'; ++first) {
                GlyphComparison::aspectOf(QString(QChar(first)), font);
                for (char16_t second = u'a'; second <= u'z'; ++second) {
                    GlyphComparison::aspectOf(QString(QChar(first)) + QChar(second), font);
                }
            }
        });
    }
    runApart(works);
}

// What the corrections compare marks with whatever the text says, drawn ahead: the ink sizes of the
// characters the model lacks in each Chinese font and the bitmaps of the Latin letters (measured: half
// the glyphs a first dialog's reading drew), and those characters as a mark of each usual ink height
// is compared with them: a character read poorly is compared with every one of them at its own
// height, which drew about 330 glyphs the first time (half of a first dialog's reading).
void prepareFixedComparisons(const QString& missing, std::stop_token stop) {
    // The ink heights of Chinese text at the sizes desktops draw it (11–16 px).
    constexpr int lowestInk = 12, highestInk = 17;
    std::vector<std::function<void()>> works{CorrectionSteps::prepareBitmapLetters};
    for (const ScreenFonts::ChineseFont& font : ScreenFonts::chinese()) {
        works.emplace_back([&font, &missing, &stop] {
            for (qsizetype i = 0; i < missing.size() && !stop.stop_requested(); ++i) {
                GlyphComparison::aspectOf(QString(missing[i]), font.simplified);
            }
            for (int height = lowestInk; height <= highestInk && !stop.stop_requested(); ++height) {
                GlyphComparison::prepareReferences(missing, font.simplified, height);
            }
        });
    }
    runApart(works);
}

TextRecognitionError errorOf(Failure failure) {
    if (failure.kind == TextRecognitionError::Kind::cancelled) return {TextRecognitionError::Kind::cancelled, {}};
    return {TextRecognitionError::Kind::failed, L10n::text(QStringLiteral("文字识别引擎无法读取图像"))};
}

}  // namespace

namespace {

// Memory the system can give without swapping (free memory and caches it can drop); unbounded
// when unknown.
qint64 availableMemoryMB() {
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : meminfo.readAll().split('\n')) {
            if (line.startsWith("MemAvailable:")) return line.mid(13).trimmed().split(' ').front().toLongLong() / 1024;
        }
    }
    return std::numeric_limits<qint64>::max();
}

}  // namespace

// Engines and the pieces they read are the bulk of the memory recognition takes (measured on the
// dense page: a Simplified Chinese worker about 65 MB with its piece, a Traditional engine 49 MB,
// their shared dictionaries 15 MB; six workers peaked at 390 MB, four at 245–280 MB). The whole
// program stays within 400 MB: the engines get 320 of it, the rest is the program's own (Qt, the
// screen's grab, the images open). Within the budget, as many workers as cores, a Traditional engine
// for every four of them (a line needs one for one of its pieces, unless it is Traditional).
TesseractRecognizer::Config TesseractRecognizer::defaultConfig() {
    constexpr qint64 workerMB = 65;
    constexpr qint64 traditionalEngineMB = 49;
    constexpr qint64 budgetMB = 320;
    const qint64 budget = std::min(budgetMB, availableMemoryMB() / 4);
    Config config{.workers = 1, .traditionalEngines = 1};
    const auto cost = [&](int workers) { return workers * workerMB + std::max(1, workers / 4) * traditionalEngineMB; };
    while (config.workers < QThread::idealThreadCount() && cost(config.workers + 1) <= budget) ++config.workers;
    config.traditionalEngines = std::max(1, config.workers / 4);
    // Every engine is kept however long idle, within the budget as they are: a text capture whenever
    // it comes reads at once with all of them. Loaded as the capture started, they held its reading up
    // (a 3-line dialog: 0.3–1.2 s instead of 0.15 s, the loads' memory faults slowing the reader).
    config.keptEngines = config.workers;
    return config;
}

TesseractRecognizer::TesseractRecognizer() : TesseractRecognizer(defaultConfig()) {}

TesseractRecognizer::TesseractRecognizer(Config config)
    : simplified_({.languages = "chi_sim",
                   .limit = config.workers,
                   .kept = config.keptEngines,
                   .idleTimeout = config.idleTimeout,
                   .clock = config.clock},
                  tasks_),
      traditional_({.languages = "chi_tra",
                    .limit = config.traditionalEngines,
                    .kept = config.keptEngines,
                    .idleTimeout = config.idleTimeout,
                    .clock = config.clock},
                   tasks_),
      // Its word list alone is asked, by one reader at a time. Kept with the others: nearly every
      // English line asks it, and loading it took a third of a second.
      english_({.languages = "eng",
                .limit = 1,
                .kept = std::min(1, config.keptEngines),
                .idleTimeout = config.idleTimeout,
                .clock = config.clock},
               tasks_),
      workers_(config.workers),
      traditionalEngines_(config.traditionalEngines),
      keptEngines_(config.keptEngines) {
    // Every engine loading or reading at once, and each model's idle check. A thread ends with its
    // task: Qt keeps the fonts a thread has drawn glyphs with, and their caches, until it ends
    // (measured: threads kept took the chat scan's peak from about 440 to 550 MB).
    tasks_.setMaxThreadCount(workers_ + traditionalEngines_ + 2);
    tasks_.setExpiryTimeout(0);
}

TesseractRecognizer::~TesseractRecognizer() { shutDown(); }

std::expected<RecognizedText, TextRecognitionError> TesseractRecognizer::recognize(const QImage& image,
                                                                                   std::stop_token stop) {
    return readWith(image, {0, image.height()}, workers_, stop);
}

std::expected<RecognizedText, TextRecognitionError> TesseractRecognizer::recognizeRows(const QImage& image, Rows rows,
                                                                                       std::stop_token stop) {
    return readWith(image, rows, workers_, stop);
}

std::expected<RecognizedText, TextRecognitionError> TesseractRecognizer::readWith(const QImage& image, Rows rows,
                                                                                  int workers, std::stop_token stop) {
    if (stop.stop_requested()) return std::unexpected(errorOf({TextRecognitionError::Kind::cancelled}));
    if (image.isNull()) return RecognizedText{};
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // The lines are found in the whole image, so each is cut as it would be without the rows.
    QList<QRect> lines = TextLineFinder::findLines(grey);
    lines.removeIf([&rows](const QRect& line) { return !rows.reached(line); });
    // Measured on the dense page: whole 1900-pixel lines took over 60 MB each while being read.
    constexpr int longestPiece = 12;
    QList<QList<QRect>> pieces;
    for (const QRect& line : lines) pieces.append(TextLineFinder::pieces(grey, line, longestPiece));
    const auto texts = readLines({simplified_, traditional_, english_}, tasks_, grey, pieces, workers, stop);
    if (!texts) return std::unexpected(errorOf(texts.error()));
    RecognizedText result;
    for (int i = 0; i < lines.size(); ++i) {
        if (!(*texts)[i].text.isEmpty())
            result.lines.append(RecognizedLine{(*texts)[i].text, lines[i], (*texts)[i].symbols});
    }
    result.text = textOf(result.lines);
    return result;
}

void TesseractRecognizer::warmUp() { prepareInBackground(workers_, traditionalEngines_); }

void TesseractRecognizer::keepReady() {
    if (keptEngines_ == 0) return;
    prepareInBackground(keptEngines_, keptEngines_);
    // A first reading sets up what the corrections compare marks with (the screen fonts, their
    // glyphs): a sample read now spares the first capture that wait (measured: its Chinese line took
    // 1.2 s instead of 0.1–0.2 s). Read by one kept engine, loaded here if no other task loads it;
    // from the shared pool, as it waits for its reader on the recogniser's own.
    const std::scoped_lock lock(preparationsMutex_);
    preparations_.append(WorkerPool::start([] {
        const LowerPriority lowered;
        prepareComparisons();
    }));
    // The English engine too, kept as the others: its word list settles nearly every English line
    // (measured: loading it on the first capture took that line a third of a second).
    preparations_.append(WorkerPool::start(tasks_, [this] {
        const LowerPriority lowered;
        english_.prepare(1);
    }));
    preparations_.append(WorkerPool::start([this] {
        const LowerPriority lowered;
        simplified_.prepare(1);
        const QImage sample = sampleText();
        readWith(sample, {0, sample.height()}, 1, stopping_.get_token());
        const QString* missing = missingKnown;
        prepareFixedComparisons(missing ? *missing : QString(), stopping_.get_token());
    }));
}

void TesseractRecognizer::prepareInBackground(int simplified, int traditional) {
    const std::scoped_lock lock(preparationsMutex_);
    preparations_.removeIf([](const QFuture<void>& load) { return load.isFinished(); });
    for (const auto& [engines, count] : {std::pair{&simplified_, simplified}, std::pair{&traditional_, traditional}}) {
        if (engines->engineCount() >= count) continue;
        preparations_.append(WorkerPool::start(tasks_, [engines, count] {
            const LowerPriority lowered;
            engines->prepare(count);
        }));
    }
}

int TesseractRecognizer::engineCount() const { return simplified_.engineCount() + traditional_.engineCount(); }

void TesseractRecognizer::releaseIdleEngines() {
    simplified_.releaseIdle();
    traditional_.releaseIdle();
    english_.releaseIdle();
}

void TesseractRecognizer::releaseEngines() {
    simplified_.releaseAll();
    traditional_.releaseAll();
    english_.releaseAll();
}

void TesseractRecognizer::shutDown() {
    stopping_.request_stop();
    simplified_.close();
    traditional_.close();
    english_.close();
    const std::scoped_lock lock(preparationsMutex_);
    for (QFuture<void>& load : preparations_) load.waitForFinished();
    preparations_.clear();
}
