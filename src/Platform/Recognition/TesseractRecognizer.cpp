#include "Platform/Recognition/TesseractRecognizer.h"

#include "Models/L10n.h"
#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/LineSymbol.h"
#include "Platform/Recognition/ChineseCharacters.h"
#include "Platform/Recognition/LineCorrections.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"
#include "Platform/Recognition/TextLineFinder.h"
#include "Platform/SharedPoolWait.h"

#include <QFile>
#include <QList>
#include <QPoint>
#include <QThread>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

bool isCjk(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3000 && u <= 0x303F) ||
           (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x3040 && u <= 0x30FF) ||
           (u >= 0xAC00 && u <= 0xD7AF) || c.isSurrogate();
}

// Lines are read in parallel on our own threads. Tesseract's LSTM layers ask OpenMP for teams of
// their own (with a fixed thread count that omp_set_num_threads does not change); inside our workers
// those threads only spin against each other (measured: a three-line image took 34 s instead of
// 0.3 s). With no active parallel levels allowed, every OpenMP region runs on the calling thread;
// the setting belongs to the thread, so each worker makes it.
void withoutOpenMpTeams() {
    using SetLevels = void (*)(int);
    static const auto setLevels = reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (setLevels) setLevels(0);
}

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

// The stretches of the line around the doubtful symbols read again, the image scaled by `scale`: a
// character and a half either side of them is context enough for the model, and reading costs by
// the width read.
std::vector<Symbol> symbolsAround(tesseract::TessBaseAPI& engine, const QImage& line, const std::vector<Symbol>& read,
                                  const std::vector<bool>& doubts, double scale) {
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
    std::vector<Symbol> symbols;
    for (const auto& [from, to] : stretches) {
        for (Symbol s : symbolsOf(engine, line.copy(from, 0, to - from + 1, line.height()), scale)) {
            s.box.translate(from, 0);
            symbols.push_back(std::move(s));
        }
    }
    return symbols;
}

bool isCjk(const QString& text) {
    return std::ranges::any_of(text, [](QChar c) { return isCjk(c); });
}

// The columns of the piece's last mark where no reading's middle lies on it or past it, and no reading
// of punctuation just before it (whose box may lie a few pixels off its dot): the engine leaves out a
// mark that ends its image (a comma centred in its square before a cut, a ？ standing apart). At the
// line's end only a mark half as tall as the line or more: the dots and rings left out there are read
// by their shapes (the steps reading dropped end marks and Chinese full stops).
std::optional<std::pair<int, int>> unreadLastMark(const std::vector<Symbol>& read, const QImage& image, bool lineEnd) {
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(image);
    if (runs.empty()) return std::nullopt;
    const int first = runs.back().first;
    const int em = GlyphComparison::inkHeight(image);
    const bool readOn = std::ranges::any_of(read, [&](const Symbol& s) {
        const bool punctuation = s.text.size() == 1 && s.text.front().isPunct();
        return s.box.center().x() >= first || (punctuation && s.box.right() >= first - em / 2);
    });
    const bool small = GlyphComparison::inkInColumns(image, runs.back()).ink.height() * 2 < em;
    return readOn || (lineEnd && small) ? std::nullopt : std::optional(runs.back());
}

// The Chinese model reads the end of its image worse than the rest: a Latin word there as Chinese
// ("Shift" as "Shi代"), a mark there not at all; with the next piece's first characters after it, as
// it is. So a piece ending in Latin letters with a Chinese reading stuck to them has that word read
// again with a character and a half of context either side, the next piece's included; so does the
// end of one whose last mark went unread, what is read on that mark added. The line's last piece has
// no next one: its end is read enlarged, which the model sees small marks in better.
void readPieceEndsInContext(tesseract::TessBaseAPI& engine, const QImage& grey, const QList<QRect>& pieces,
                            const QList<QImage>& images, std::vector<std::vector<Symbol>>& symbols) {
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        std::vector<Symbol>& read = symbols[size_t(i)];
        if (read.empty()) continue;
        const bool lastPiece = i + 1 == pieces.size();
        // The word: back to a space, or to Chinese text (two characters; one alone between letters
        // is a misreading of them).
        const auto chineseBefore = [&](auto at) {
            const auto ideograph = [](auto s) { return SymbolKinds::isIdeograph(s->text); };
            return ideograph(at - 1) && (at - 1 == read.begin() || ideograph(at - 2));
        };
        auto word = read.end() - 1;
        while (word != read.begin() && !word->spaceBefore && !chineseBefore(word)) --word;
        // Two letters at least (a lone one may be a symbol the model took for a letter) with Chinese
        // read among them or after them; Latin words read as Latin are mostly right as they are.
        const auto letters = std::count_if(word, read.end(), [](const Symbol& s) {
            return s.text.size() == 1 && s.text.front().isLetter() && s.text.front().unicode() < 0x80;
        });
        const bool chinese =
            std::any_of(word, read.end(), [](const Symbol& s) { return SymbolKinds::isIdeograph(s.text); });
        const auto unread = unreadLastMark(read, images[i], lastPiece);
        if (!unread && (lastPiece || letters < 2 || !chinese)) continue;
        // The word is read again and replaced; an unread mark from the last reading on, what is read
        // on it added.
        const auto replaced = unread ? read.end() : word;
        const int left = unread ? read.back().box.left() : word->box.left();
        const int em = GlyphComparison::inkHeight(images[i]);
        const QRect& piece = pieces[i];
        // The piece ends here in both images (they share the left edge and the margin).
        const int end = images[i].width() - (images[i].height() - piece.height()) / 2;
        // What the engine leaves out there is a mark ending a phrase; a character read on the last
        // part of one standing apart (刂 of 则) is a repeat.
        static const QString endings = QStringLiteral("，。、？！：；…,.?!:;");
        const auto kept = [&](const Symbol& s) {
            const int middle = s.box.center().x();
            return unread ? endings.contains(s.text) && middle >= unread->first - 1 && middle <= unread->second + 1
                          : middle >= left && middle < end;
        };
        constexpr double enlarged = 1.5;
        const QImage context =
            lastPiece
                ? images[i]
                : lineImage(grey,
                            piece.united(QRect(pieces[i + 1].topLeft(),
                                               QSize(std::min(pieces[i + 1].width(), em * 3 / 2), piece.height()))));
        const int from = std::max(0, left - em * 3 / 2);
        std::vector<Symbol> replacement;
        for (Symbol s : symbolsOf(engine, context.copy(from, 0, context.width() - from, context.height()),
                                  lastPiece ? enlarged : 1.0)) {
            s.box.translate(from, 0);
            if (kept(s)) replacement.push_back(std::move(s));
        }
        if (replacement.empty()) continue;
        if (replaced != read.end()) replacement.front().spaceBefore = replaced->spaceBefore;
        read.erase(replaced, read.end());
        read.insert(read.end(), replacement.begin(), replacement.end());
    }
}

// How much better the mark fits the Traditional character than the Simplified one, both drawn in
// the font most like the screen's: the one either fits best.
double traditionalFits(const GlyphComparison::Mark& mark, const QString& simplified, const QString& traditional) {
    double closest = 1.0;
    double fits = 0;
    for (const ScreenFonts::ChineseFont& font : ScreenFonts::chinese()) {
        const double s = GlyphComparison::difference(mark, simplified, font.simplified);
        const double t = GlyphComparison::difference(mark, traditional, font.traditional);
        if (std::min(s, t) < closest) {
            closest = std::min(s, t);
            fits = s - t;
        }
    }
    return fits;
}

// Whether the Traditional reading fits the image better: counted over the characters the two
// readings differ in by script, both compared with their mark (traditionalFits). Where the
// Simplified model has the Traditional model's character too, or was unsure of its own (small
// text), the two differ by a misreading rather than the script: where the Traditional model's
// character fits its mark clearly better, the Simplified reading takes it.
bool looksTraditional(std::vector<Symbol>& simplified, const std::vector<Symbol>& traditional, const QImage& line,
                      const tesseract::TessBaseAPI& simplifiedEngine) {
    // Chinese characters are one square wide: each is compared in its cell, its middle where the
    // reading put it, as small text runs the marks of neighbours together. The square is about as
    // tall as the line's ink (the engines' boxes may be too low, or reach the image's edges).
    const int em = GlyphComparison::inkHeight(line);
    // By how much, summed: one vote a character let rendering noise decide on near ties.
    double lead = 0;
    int compared = 0;
    std::vector<std::pair<Symbol*, QString>> misread;
    // A box far wider than a character is stretched over the next ones; its left side still
    // stands where the character begins.
    const auto middle = [em](const Symbol& s) {
        return s.box.width() > em * 3 / 2 ? QPoint(s.box.left() + em / 2, s.box.center().y()) : s.box.center();
    };
    for (Symbol& s : simplified) {
        if (!SymbolKinds::isIdeograph(s.text)) continue;
        // The same mark in both readings: the nearest one, its middle within the mark (the engines'
        // boxes of one character differ in width).
        const auto distance = [&](const Symbol& t) { return (middle(t) - middle(s)).manhattanLength(); };
        const auto match = std::ranges::min_element(traditional, {}, distance);
        if (match == traditional.end() || distance(*match) > em / 2 || match->text == s.text ||
            !SymbolKinds::isIdeograph(match->text)) {
            continue;
        }
        // A character both readings hold elsewhere is no script variant: the pairing slipped.
        const auto holds = [](const std::vector<Symbol>& read, const QString& text) {
            return std::ranges::any_of(read, [&](const Symbol& r) { return r.text == text; });
        };
        if (holds(traditional, s.text) || holds(simplified, match->text)) continue;
        const QRect cell = GlyphComparison::cellAround(line, middle(s).x(), em);
        const GlyphComparison::Mark mark = GlyphComparison::inkIn(line, cell);
        const double fits = traditionalFits(mark, s.text, match->text);
        constexpr double sure = 90;  // each model reads its own script's characters at 95–100
        const bool surer = match->confidence > s.confidence;
        if (simplifiedEngine.IsValidCharacter(match->text.toUtf8().constData()) || (s.confidence < sure && surer)) {
            constexpr double clearlyBetter = 0.05;
            if (surer && fits > clearlyBetter) misread.emplace_back(&s, match->text);
            continue;
        }
        lead += fits;
        // Each model reads the other script's characters as its own, less sure of them.
        lead += (match->confidence - s.confidence) / 100.0;
        ++compared;
    }
    // Simplified unless the Traditional forms fit clearly better: drawn by another renderer than
    // the references, either script's characters differ from them by about a third.
    constexpr double clearLead = 0.03;
    // One character alone (a short menu item) is noise unless its lead is large.
    constexpr double clearAlone = 0.1;
    const bool traditionalText = lead > clearLead * std::max(1, compared) && (compared > 1 || lead > clearAlone);
    if (!traditionalText) {
        for (auto& [symbol, text] : misread) symbol->text = text;
    }
    return traditionalText;
}

// Full-width punctuation where Chinese text precedes it, as Chinese is written (the models read
// some of it as the ASCII forms).
QString fullWidthAfterCjk(QString text) {
    static const std::pair<char16_t, char16_t> forms[] = {
        {u':', u'：'}, {u',', u'，'}, {u';', u'；'}, {u'!', u'！'}, {u'?', u'？'}};
    for (qsizetype i = 1; i < text.size(); ++i) {
        // A gap the engine put between the character and the mark (" : ") goes with it.
        qsizetype before = i - 1;
        while (before > 0 && text[before] == u' ') --before;
        if (!isCjk(text[before])) continue;
        for (const auto& [ascii, full] : forms) {
            if (text[i] != ascii) continue;
            text[i] = full;
            text.remove(before + 1, i - before - 1);
            i = before + 1;
        }
    }
    return text;
}

QString textOf(const std::vector<Symbol>& symbols) {
    QString text;
    for (const Symbol& symbol : symbols) {
        if (symbol.spaceBefore && !text.isEmpty()) text += u' ';
        text += symbol.text;
    }
    return TesseractRecognizer::removeSpacesBetweenCjk(fullWidthAfterCjk(text.simplified()));
}

struct Engines {
    TesseractEnginePool& simplified;
    TesseractEnginePool& traditional;
};

struct ReadLine {
    QString text;
    QList<RecognizedSymbol> symbols;
};

// The characters' boxes in the image, each with its place in the line's final text: the text
// keeps every character the symbols read, in order, and changes only spaces and the width of
// punctuation, so the characters are counted off one by one.
QList<RecognizedSymbol> placedSymbols(const QString& text, const std::vector<std::vector<Symbol>>& symbols,
                                      const QList<QPoint>& origins) {
    QList<RecognizedSymbol> placed;
    qsizetype at = 0;
    for (std::size_t piece = 0; piece < symbols.size(); ++piece) {
        for (const Symbol& symbol : symbols[piece]) {
            while (at < text.size() && text[at].isSpace()) ++at;
            if (at >= text.size()) return placed;
            placed.append(RecognizedSymbol{symbol.text, symbol.box.translated(origins[qsizetype(piece)]), at});
            at += symbol.text.size();
        }
    }
    return placed;
}

// One line's text, its pieces read as Simplified Chinese. When it holds Chinese, the piece with
// the most is read as Traditional too, and if that fits the image better, all of them are.
std::expected<ReadLine, Failure> readLine(tesseract::TessBaseAPI& simplifiedEngine, TesseractEnginePool& traditional,
                                          const QImage& grey, const QList<QRect>& pieces, std::stop_token stop) {
    QList<QImage> images;
    std::vector<std::vector<Symbol>> symbols;
    for (const QRect& piece : pieces) {
        images.append(lineImage(grey, piece));
        symbols.push_back(symbolsOf(simplifiedEngine, images.back()));
        // A lone character far smaller than the model's input (one of 11 px) may come out as nothing;
        // twice as large it is found.
        constexpr double lone = 2.0;
        if (symbols.back().empty()) symbols.back() = symbolsOf(simplifiedEngine, images.back(), lone);
    }
    readPieceEndsInContext(simplifiedEngine, grey, pieces, images, symbols);
    const auto chinese = [](const std::vector<Symbol>& read) {
        return std::ranges::count_if(read, [](const Symbol& s) { return isCjk(s.text); });
    };
    const auto probe = std::ranges::max_element(symbols, {}, chinese);
    bool traditionalLine = false;
    if (probe != symbols.end() && chinese(*probe) > 0) {
        auto engine = traditional.take(stop);
        if (!engine) {
            return std::unexpected(Failure{stop.stop_requested() ? TextRecognitionError::Kind::cancelled
                                                                 : TextRecognitionError::Kind::failed});
        }
        const auto index = probe - symbols.begin();
        std::vector<Symbol> probed = symbolsOf(*engine, images[index]);
        if (looksTraditional(*probe, probed, images[index], simplifiedEngine)) {
            traditionalLine = true;
            *probe = std::move(probed);
            for (qsizetype i = 0; i < images.size(); ++i) {
                if (i != index && chinese(symbols[size_t(i)]) > 0) symbols[size_t(i)] = symbolsOf(*engine, images[i]);
            }
        }
    }
    QStringList texts;
    QList<QPoint> origins;
    // The model's characters are the same for every engine.
    static const QString missing = ChineseCharacters::commonCharactersMissing(
        [&](const QString& c) { return simplifiedEngine.IsValidCharacter(c.toUtf8().constData()); });
    const auto facts = std::make_shared<LineFacts>();
    for (qsizetype i = 0; i < images.size(); ++i) {
        std::vector<Symbol>& read = symbols[size_t(i)];
        LinePiece piece{
            .image = images[i],
            .fonts = ChineseCharacters::fontsOf(read, images[i]),
            .traditional = traditionalLine,
            .missing = missing,
            .line = facts,
            .isWord = [&](const QString& word) { return simplifiedEngine.IsValidWord(word.toUtf8().constData()) != 0; },
            .readAround =
                [&](const std::vector<Symbol>& around, const std::vector<bool>& marked, double scale) {
            return symbolsAround(simplifiedEngine, images[i], around, marked, scale);
            },
            };
        LineCorrections::correct(read, piece);
        texts.append(textOf(read));
        // The piece lies on a margin in its image (see lineImage).
        const int margin = (images[i].height() - pieces[i].height()) / 2;
        origins.append(pieces[i].topLeft() - QPoint(margin, margin));
    }
    ReadLine line;
    // A piece may begin with the mark after the last piece's Chinese (文件 | : 磁盘).
    line.text = TesseractRecognizer::removeSpacesBetweenCjk(fullWidthAfterCjk(texts.join(u' ').simplified()));
    line.symbols = placedSymbols(line.text, symbols, origins);
    return line;
}

// A reading worker yields to the interface thread when the cores are busy: a window must answer
// while a long scan runs (measured on a loaded machine: holds of up to 164 ms at equal priority).
void lowerPriority() {
    constexpr int nicer = 5;
    const auto thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0) ::setpriority(PRIO_PROCESS, thread, std::min(19, current + nicer));
}

// The lines (each as its pieces) read by up to `workers` threads, each with its own engine for as
// long as there are lines.
std::expected<QList<ReadLine>, Failure> readLines(Engines engines, const QImage& grey, const QList<QList<QRect>>& lines,
                                                  int workers, std::stop_token stop) {
    QList<ReadLine> texts(lines.size());
    std::atomic<int> next = 0;
    std::atomic<bool> failed = false;
    {
        const SharedPoolWait waiting;
        std::vector<std::jthread> threads;
        for (int i = 0; i < std::min(workers, int(lines.size())); ++i) {
            threads.emplace_back([&] {
                withoutOpenMpTeams();
                lowerPriority();
                auto engine = engines.simplified.take(stop);
                if (!engine) {
                    if (!stop.stop_requested()) failed = true;
                    return;
                }
                for (int line = next++; line < lines.size() && !stop.stop_requested() && !failed; line = next++) {
                    auto text = readLine(*engine, engines.traditional, grey, lines[line], stop);
                    if (text) {
                        texts[line] = *text;
                    } else if (text.error().kind == TextRecognitionError::Kind::failed) {
                        failed = true;
                    }
                }
            });
        }
    }
    if (stop.stop_requested()) return std::unexpected(Failure{TextRecognitionError::Kind::cancelled});
    if (failed) return std::unexpected(Failure{TextRecognitionError::Kind::failed});
    return texts;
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
    return config;
}

TesseractRecognizer::TesseractRecognizer() : TesseractRecognizer(defaultConfig()) {}

TesseractRecognizer::TesseractRecognizer(Config config)
    : simplified_(
          {.languages = "chi_sim", .limit = config.workers, .idleTimeout = config.idleTimeout, .clock = config.clock}),
      traditional_({.languages = "chi_tra",
                    .limit = config.traditionalEngines,
                    .idleTimeout = config.idleTimeout,
                    .clock = config.clock}),
      workers_(config.workers) {}

TesseractRecognizer::~TesseractRecognizer() = default;

std::expected<RecognizedText, TextRecognitionError> TesseractRecognizer::recognize(const QImage& image,
                                                                                   std::stop_token stop) {
    if (stop.stop_requested()) return std::unexpected(errorOf({TextRecognitionError::Kind::cancelled}));
    if (image.isNull()) return RecognizedText{};
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const QList<QRect> lines = TextLineFinder::findLines(grey);
    // Measured on the dense page: whole 1900-pixel lines took over 60 MB each while being read.
    constexpr int longestPiece = 12;
    QList<QList<QRect>> pieces;
    for (const QRect& line : lines) pieces.append(TextLineFinder::pieces(grey, line, longestPiece));
    const auto texts = readLines({simplified_, traditional_}, grey, pieces, workers_, stop);
    if (!texts) return std::unexpected(errorOf(texts.error()));
    RecognizedText result;
    for (int i = 0; i < lines.size(); ++i) {
        if (!(*texts)[i].text.isEmpty())
            result.lines.append(RecognizedLine{(*texts)[i].text, lines[i], (*texts)[i].symbols});
    }
    QStringList joined;
    for (const RecognizedLine& line : std::as_const(result.lines)) joined.append(line.text);
    result.text = joined.join(u'\n').trimmed();
    return result;
}

void TesseractRecognizer::warmUp() {
    if (warming_.exchange(true)) return;
    if (warmUp_.joinable()) warmUp_.join();
    warmUp_ = std::jthread([this] {
        simplified_.prepareAll();
        traditional_.prepareAll();
        warming_ = false;
    });
}

int TesseractRecognizer::engineCount() const { return simplified_.engineCount() + traditional_.engineCount(); }

void TesseractRecognizer::releaseIdleEngines() {
    simplified_.releaseIdle();
    traditional_.releaseIdle();
}

void TesseractRecognizer::releaseEngines() {
    simplified_.releaseAll();
    traditional_.releaseAll();
}

void TesseractRecognizer::shutDown() {
    simplified_.close();
    traditional_.close();
    if (warmUp_.joinable()) warmUp_.join();
}

QString TesseractRecognizer::removeSpacesBetweenCjk(const QString& line) {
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
