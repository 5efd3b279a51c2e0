#include "Engine/Editor/TextRedactionEngine.h"

#include "Platform/Recognition/TextLineFinder.h"
#include "Platform/Recognition/TextRecognizer.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr int smallestSide = 4;
constexpr double smallestKeptSide = 3;

const QString& separators() {
    static const QString set = QString::fromUtf8(":：|,，;；()（）[]【】{}<>«»\"'“”‘’、。！？!?");
    return set;
}

const QString& edgeTrimCharacters() {
    static const QString set = QStringLiteral(".,/-_~`");
    return set;
}

bool isCJKScalar(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xAC00 && c <= 0xD7AF);
}

// A user-perceived character: [start, end) in UTF-16 units.
struct Grapheme {
    qsizetype start;
    qsizetype end;
};

std::vector<Grapheme> graphemes(const QString& text, qsizetype from, qsizetype to) {
    std::vector<Grapheme> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(from);
    qsizetype start = from;
    while (start < to) {
        qsizetype next = finder.toNextBoundary();
        if (next < 0 || next > to) next = to;
        result.push_back({start, next});
        start = next;
    }
    return result;
}

template <typename Predicate>
bool everyScalar(const QString& text, Grapheme g, Predicate predicate) {
    const QString piece = text.mid(g.start, g.end - g.start);
    for (const char32_t c : piece.toUcs4()) {
        if (!predicate(c)) return false;
    }
    return true;
}

bool isSeparator(const QString& text, Grapheme g) {
    return everyScalar(text, g, [](char32_t c) {
        return QChar::isSpace(c) || c == 0x85 || separators().contains(QString::fromUcs4(&c, 1));
    });
}

bool isEdgeTrim(const QString& text, Grapheme g) {
    return everyScalar(text, g, [](char32_t c) { return edgeTrimCharacters().contains(QString::fromUcs4(&c, 1)); });
}

bool isCJK(const QString& text, Grapheme g) {
    return !everyScalar(text, g, [](char32_t c) { return !isCJKScalar(c); });
}

// The graphemes left after dropping edge-trim characters at both ends.
std::vector<Grapheme> trimmed(const QString& text, std::vector<Grapheme> run) {
    auto first = std::ranges::find_if(run, [&](Grapheme g) { return !isEdgeTrim(text, g); });
    run.erase(run.begin(), first);
    while (!run.empty() && isEdgeTrim(text, run.back())) run.pop_back();
    return run;
}

DetectedTextRange rangeOf(const std::vector<Grapheme>& run) {
    return {run.front().start, run.back().end - run.front().start};
}

void appendRunTokens(const QString& text, const std::vector<Grapheme>& run, std::vector<DetectedTextRange>& tokens) {
    const auto cjkCount = std::ranges::count_if(run, [&](Grapheme g) { return isCJK(text, g); });
    const DetectedTextRange whole = rangeOf(run);
    if (2 * cjkCount >= qsizetype(run.size()) && run.size() > 5) {
        std::vector<DetectedTextRange> words;
        const QString piece = text.mid(whole.start, whole.length);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, piece);
        qsizetype start = 0;
        for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
            words.push_back({whole.start + start, next - start});
            start = next;
        }
        if (words.size() >= 2) {
            tokens.insert(tokens.end(), words.begin(), words.end());
            return;
        }
    }
    tokens.push_back(whole);
}

QRectF grown(const QRectF& rect, double padX, double padY, double width, double height) {
    const QRectF result = rect.adjusted(-padX, -padY, padX, padY).intersected(QRectF(0, 0, width, height));
    return result.isEmpty() ? QRectF() : result;
}

// Text widths by character: an ideograph or kana takes about twice the room of a Latin letter.
double weightOf(const QString& text, Grapheme g) { return isCJK(text, g) ? 2 : 1; }

// The union of the boxes of the token's characters, over the line's full height; none when the
// recogniser gave no boxes for them.
std::optional<QRectF> symbolsOf(const RecognizedLine& line, const DetectedTextRange& token) {
    QRect ink;
    for (const RecognizedSymbol& symbol : line.symbols) {
        const qsizetype end = symbol.position + symbol.text.size();
        if (symbol.position < token.start + token.length && end > token.start) ink |= symbol.box;
    }
    if (ink.isEmpty()) return std::nullopt;
    const QRectF ofLine(ink.x(), line.box.y(), ink.width(), line.box.height());
    return ofLine.united(QRectF(ink));
}

int horizontalGap(const QRectF& a, const QRectF& b) {
    return int(std::max({a.left() - b.right(), b.left() - a.right(), 0.0}));
}

// Of the boxes, the one a mark belongs to: the one overlapping it most across, else the nearest.
template <typename Box>
std::size_t ownerOf(const QRect& mark, const std::vector<Box>& boxes) {
    std::size_t best = 0;
    double bestScore = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QRectF box(boxes[i]);
        const double across =
            std::min(box.right(), double(mark.right() + 1)) - std::max(box.left(), double(mark.left()));
        const double score = across > 0 ? across : -double(horizontalGap(box, QRectF(mark)));
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

// Rows two boxes share, at least half those of the lower: one line, not a neighbour it touches.
bool sameRows(const QRect& a, const QRect& b) {
    const int rows = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    return 2 * rows >= std::min(a.height(), b.height());
}

// The ink of each recognised line: every mark of the lines of ink it reads, each mark given to one
// reading (the one overlapping it most across when a line of ink is read in pieces). A piece of a
// row that reads as nothing (a column of a row read apart) goes with the nearest reading in the
// same rows; ink far from any reading stays unclaimed.
std::vector<std::vector<QRect>> inkOfLines(const QList<RecognizedLine>& lines,
                                           const QList<TextLineFinder::InkLine>& ink) {
    std::vector<std::vector<QRect>> result(std::size_t(lines.size()));
    for (const TextLineFinder::InkLine& inkLine : ink) {
        std::vector<std::size_t> readers;
        std::vector<QRect> boxes;
        std::optional<std::size_t> nearest;
        int nearestGap = 2 * inkLine.box.height();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRect& box = lines[i].box;
            if (!sameRows(box, inkLine.box)) continue;
            if (box.intersects(inkLine.box)) {
                readers.push_back(std::size_t(i));
                boxes.push_back(box);
            } else if (const int gap = horizontalGap(QRectF(box), QRectF(inkLine.box)); gap <= nearestGap) {
                nearest = std::size_t(i);
                nearestGap = gap;
            }
        }
        if (readers.empty() && nearest) {
            readers.push_back(*nearest);
            boxes.push_back(lines[qsizetype(*nearest)].box);
        }
        if (readers.empty()) continue;
        for (const QRect& mark : inkLine.marks) result[readers[ownerOf(mark, boxes)]].push_back(mark);
    }
    return result;
}

template <typename T>
void sortInReadingOrder(std::vector<T>& items) {
    // Not a strict weak order (row tolerance), so a stable insertion sort, never std::sort.
    for (std::size_t i = 1; i < items.size(); ++i) {
        for (std::size_t j = i; j > 0 && TextRedactionEngine::readsBefore(items[j].rect, items[j - 1].rect); --j) {
            std::swap(items[j], items[j - 1]);
        }
    }
}

}  // namespace

namespace TextRedactionEngine {

bool readsBefore(const QRectF& a, const QRectF& b) {
    const double dy = std::abs(a.top() - b.top());
    const double tolerance = std::max(0.45 * std::min(a.height(), b.height()), 4.0);
    return dy <= tolerance ? a.left() < b.left() : a.top() < b.top();
}

std::vector<DetectedTextRange> tokenizeForRedaction(const QString& text) {
    std::vector<DetectedTextRange> tokens;
    const std::vector<Grapheme> all = graphemes(text, 0, text.size());
    std::vector<Grapheme> raw;
    const auto flush = [&] {
        const std::vector<Grapheme> token = trimmed(text, raw);
        raw.clear();
        std::vector<Grapheme> run;
        for (const Grapheme g : token) {
            if (!run.empty() && isCJK(text, g) != isCJK(text, run.back())) {
                if (auto kept = trimmed(text, run); !kept.empty()) appendRunTokens(text, kept, tokens);
                run.clear();
            }
            run.push_back(g);
        }
        if (auto kept = trimmed(text, run); !kept.empty()) appendRunTokens(text, kept, tokens);
    };
    for (const Grapheme g : all) {
        if (isSeparator(text, g)) {
            flush();
        } else {
            raw.push_back(g);
        }
    }
    flush();
    return tokens;
}

namespace {

DetectedTextLayout regionsOf(TextRecognizer& recognizer, const QImage& image, std::optional<TextRecognizer::Rows> rows,
                             std::stop_token stop) {
    const double width = image.width();
    const double height = image.height();
    if (width < smallestSide || height < smallestSide || stop.stop_requested()) return {};
    const auto recognized = rows ? recognizer.recognizeRows(image, *rows, stop) : recognizer.recognize(image, stop);
    if (!recognized || stop.stop_requested()) return {};
    // Boxes come from the ink, readings only label it: a reading's boxes may miss a glyph (the
    // first of a line read from its second). The recogniser reads the finder's lines, which leave
    // pictures out, so a reading without ink of text is one of another recogniser: its own box.
    const auto ink =
        inkOfLines(recognized->lines, TextLineFinder::findInkLines(image.convertToFormat(QImage::Format_Grayscale8)));
    DetectedTextLayout layout;
    for (qsizetype index = 0; index < recognized->lines.size(); ++index) {
        const RecognizedLine& line = recognized->lines[index];
        const std::vector<QRect>& marks = ink[std::size_t(index)];
        if (stop.stop_requested()) return {};
        if (line.text.trimmed().isEmpty()) continue;
        QRect inkBox = line.box;
        for (const QRect& mark : marks) inkBox |= mark;
        const QRectF box(inkBox);
        const double h = box.height();
        const QRectF lineRect =
            grown(box, std::clamp(0.12 * h, 2.0, 8.0), std::clamp(0.14 * h, 2.0, 6.0), width, height);
        if (lineRect.width() < smallestKeptSide || lineRect.height() < smallestKeptSide) continue;
        const QUuid lineID = QUuid::createUuid();
        layout.lines.push_back({lineID, line.text, lineRect});

        // A token's box: its characters' own boxes where the recogniser gave them, else its share
        // of the line's width; then grown over every mark of the line nearest to it.
        const std::vector<Grapheme> characters = graphemes(line.text, 0, line.text.size());
        double total = 0;
        for (const Grapheme g : characters) total += weightOf(line.text, g);
        struct Token {
            DetectedTextRange range;
            QRectF glyph;
        };
        std::vector<Token> tokens;
        for (const DetectedTextRange& token : tokenizeForRedaction(line.text)) {
            double before = 0;
            double inside = 0;
            for (const Grapheme g : characters) {
                if (g.end <= token.start)
                    before += weightOf(line.text, g);
                else if (g.start < token.start + token.length)
                    inside += weightOf(line.text, g);
            }
            if (total <= 0) break;
            tokens.push_back(
                {token, symbolsOf(line, token)
                            .value_or(QRectF(line.box.x() + line.box.width() * before / total, line.box.y(),
                                             line.box.width() * inside / total, line.box.height()))});
        }
        if (!tokens.empty()) {
            std::vector<QRectF> glyphs;
            for (const Token& token : tokens) glyphs.push_back(token.glyph);
            for (const QRect& mark : marks) {
                QRectF& glyph = tokens[ownerOf(mark, glyphs)].glyph;
                glyph = glyph.united(QRectF(mark));
            }
        }
        const double padX = std::clamp(0.10 * h, 1.5, 6.0);
        const double padY = std::clamp(0.14 * h, 1.5, 6.0);
        bool anySpan = false;
        for (const Token& token : tokens) {
            const QRectF rect = grown(token.glyph, padX, padY, width, height);
            if (rect.width() < smallestKeptSide || rect.height() < smallestKeptSide) continue;
            layout.spans.push_back(DetectedTextSpan::make(
                QUuid::createUuid(), line.text.mid(token.range.start, token.range.length), rect, lineID, lineRect,
                token.range, token.glyph.intersected(QRectF(0, 0, width, height))));
            anySpan = true;
        }
        if (!anySpan) {
            layout.spans.push_back(
                DetectedTextSpan::make(QUuid::createUuid(), line.text, lineRect, lineID, lineRect, std::nullopt));
        }
    }
    sortInReadingOrder(layout.lines);
    sortInReadingOrder(layout.spans);
    return layout;
}

}  // namespace

DetectedTextLayout detectTextRegions(TextRecognizer& recognizer, const QImage& image, std::stop_token stop) {
    return regionsOf(recognizer, image, std::nullopt, stop);
}

DetectedTextLayout detectTextRegions(TextRecognizer& recognizer, const QImage& image, TextRecognizer::Rows rows,
                                     std::stop_token stop) {
    return regionsOf(recognizer, image, rows, stop);
}

}  // namespace TextRedactionEngine
