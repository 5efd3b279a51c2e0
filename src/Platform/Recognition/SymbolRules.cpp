#include "Platform/Recognition/SymbolRules.h"

#include "Platform/Recognition/ChineseCharacters.h"
#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/MarkShape.h"

#include <QFont>
#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <ranges>

namespace SymbolRules {
namespace {

// The fonts screens most often draw these symbols in: the CJK font of Chinese text and DejaVu, the
// fallback of most Linux desktops (the two draw ⌘ quite differently).
const QList<QFont>& symbolFonts() {
    static const QList<QFont> fonts{QFont(QStringLiteral("Noto Sans CJK SC")), QFont(QStringLiteral("DejaVu Sans"))};
    return fonts;
}

bool isKey(const LineSymbol& symbol) {
    static const QString keys = QStringLiteral("⌘⇧⌥⌃");
    return symbol.text.size() == 1 && keys.contains(symbol.text.front());
}

// Whether the marks found for a box reach far past it: joined to a neighbour, or a box that is
// no one symbol's.
bool joined(const GlyphComparison::Mark& mark, const QRect& box) { return mark.ink.width() > box.width() * 3 / 2 + 1; }

// Symbols that engines read from a few dots.
bool isDotted(const LineSymbol& symbol) {
    static const QString dotted = QStringLiteral(".…,，:：。·・'`\"");
    return std::ranges::all_of(symbol.text, [](QChar c) { return dotted.contains(c); });
}

}  // namespace

namespace {

const QString keys[] = {QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("⌥"), QStringLiteral("⌃")};

double keyDifference(const GlyphComparison::Mark& mark, const QString& key) {
    return GlyphComparison::proportionateDifference(mark, key, symbolFonts());
}

struct KeyMatch {
    const QString* key = nullptr;
    double difference = 1.0;
};

KeyMatch closestKey(const GlyphComparison::Mark& mark) {
    KeyMatch best;
    for (const QString& key : keys) {
        const double d = keyDifference(mark, key);
        if (d < best.difference) best = {&key, d};
    }
    return best;
}

constexpr double keyCloseEnough = 0.2;
constexpr double keyClearlyCloser = 0.6;
// Real keys, in DejaVu or a CJK font, fit their references at 0.00-0.15; parts of characters and
// letters that pass for keys about 0.16-0.25.
constexpr double keyFitsClosely = 0.155;

bool isChinese(const QString& text) {
    return std::ranges::any_of(text, [](QChar c) { return c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF; });
}

// The usual ink height of the line's Chinese characters; 0 without them.
int chineseHeight(const std::vector<LineSymbol>& symbols, const QImage& line) {
    QList<int> heights;
    for (const LineSymbol& s : symbols) {
        if (!isChinese(s.text)) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, s.box);
        if (!mark.ink.isEmpty()) heights.append(mark.ink.height());
    }
    if (heights.isEmpty()) return 0;
    std::ranges::nth_element(heights, heights.begin() + heights.size() / 2);
    return heights[heights.size() / 2];
}

// Keys drawn in the Latin font stand clearly lower than Chinese characters.
bool lowerThanChinese(const GlyphComparison::Mark& mark, int cjkHeight) {
    return mark.ink.height() * 5 <= cjkHeight * 4;
}

// A Chinese character read from a mark clearly lower than the line's other Chinese characters: a
// key among Chinese menu text. Small keys differ from their references almost as much as from any
// character, so for these it is enough that the key is the closer.
bool lowChinese(const QString& read, const GlyphComparison::Mark& mark, int cjkHeight) {
    return isChinese(read) && lowerThanChinese(mark, cjkHeight);
}

// ⇧ is drawn as an outline round one hole through most of its height (合 closes only its 口 below).
bool outlinedArrow(const QList<QRect>& holes, const QRect& ink) {
    return holes.size() == 1 && holes.front().height() * 5 >= ink.height() * 3;
}

// Keys told by their shapes, where at a few pixels their references fit them hardly better than
// Chinese characters do (⌘ read as 器, ⇧ drawn in a Ming or Kai face as 个 or 全).
bool keyShaped(const QImage& line, const QRect& ink, const QString& key) {
    constexpr double symmetric = 0.25;
    if (MarkShape::asymmetry(line, ink, Qt::Horizontal) > symmetric) return false;
    const QList<QRect> holes = MarkShape::holes(line, ink);
    // ⌘: symmetric top to bottom too, a loop at each corner round an open middle (器 and 田 are
    // symmetric both ways, with their middles full).
    if (key == keys[0]) {
        const QPoint middle = ink.center();
        const auto holeAt = [&](int sideX, int sideY) {
            return std::ranges::any_of(holes, [&](const QRect& hole) {
                return (sideX < 0 ? hole.right() < middle.x() : hole.left() > middle.x()) &&
                       (sideY < 0 ? hole.bottom() < middle.y() : hole.top() > middle.y());
            });
        };
        return MarkShape::asymmetry(line, ink, Qt::Vertical) <= symmetric && MarkShape::openMiddle(line, ink) &&
               holeAt(-1, -1) && holeAt(1, -1) && holeAt(-1, 1) && holeAt(1, 1);
    }
    // ⇧: an outlined arrow pointed at the top and flat at its foot, unlike the rings O and 0 (as wide
    // at the top as at the foot).
    if (key == keys[1]) {
        const auto inkAcross = [&](int y) {
            const uchar* row = line.constScanLine(y);
            return std::count_if(row + ink.left(), row + ink.right() + 1,
                                 [](uchar v) { return v < GlyphComparison::inkLevel; });
        };
        constexpr double arrow = 0.2;
        const auto top = inkAcross(ink.top());
        return MarkShape::asymmetry(line, ink, Qt::Vertical) > arrow && outlinedArrow(holes, ink) &&
               top * 2 < ink.width() && top < inkAcross(ink.bottom());
    }
    return false;
}

// Whether the ink may be the key: one fitting it only roughly, ⌘ only with its own shape and ⇧ only
// as an outline. At 11 px 切, a W or the left bar of a C cut off by a faint column fit them about as
// well; so does 全 in Ming at 16 px, closing a small hole. A faint ⇧ blurs its hole away.
bool mayBeKey(const QImage& line, const GlyphComparison::Mark& mark, const KeyMatch& match) {
    if (match.difference < keyFitsClosely) return true;
    if (*match.key == keys[0]) return keyShaped(line, mark.ink, keys[0]);
    if (*match.key == keys[1]) return outlinedArrow(MarkShape::holes(line, mark.ink), mark.ink);
    return true;
}

// Keys standing apart from their neighbours, found from the ink whatever the engine made of them:
// read as other characters, split in two, taken into the next letter's box or dropped.
void readSeparateKeys(std::vector<LineSymbol>& symbols, const QImage& line) {
    const int lineHeight = GlyphComparison::inkHeight(line);
    const int cjkHeight = chineseHeight(symbols, line);
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(line);
    std::vector<bool> isKeyRun(runs.size(), false);
    // Whether the run became a key. `besideKey`: the run touches a key read from the ink (⇧⌘), so
    // a Chinese character read from it only needs the key to fit it better (a small ⇧ drawn in
    // the CJK font looks much like 介).
    const auto readRun = [&](int first, int last, bool besideKey) {
        const GlyphComparison::Mark mark = GlyphComparison::inkInColumns(line, {first, last});
        // As tall as capitals: not dots and dashes.
        if (mark.ink.height() * 2 < lineHeight) return false;
        const KeyMatch match = closestKey(mark);
        constexpr double closeEnoughForLow = 0.25;
        if (!match.key || match.difference >= closeEnoughForLow) return false;
        if (!mayBeKey(line, mark, match)) return false;
        const bool shaped = keyShaped(line, mark.ink, *match.key);
        // The symbols read from the run: centred in it, or where none is, covering half of it (a
        // neighbour's box reaching over half of a narrow mark is no reading of it). Boxes far wider
        // than the key are the engine's guesses over several marks: see below.
        const int width = last - first + 1;
        const auto centred = [&](const LineSymbol& s) {
            return s.box.width() <= 2 * width && s.box.center().x() >= first && s.box.center().x() <= last;
        };
        const bool anyCentred = std::ranges::any_of(symbols, centred);
        const auto inRun = [&](const LineSymbol& s) {
            const int overlap = std::min(s.box.right(), last) - std::max(s.box.left(), first) + 1;
            return centred(s) || (!anyCentred && s.box.width() <= 2 * width && overlap * 2 >= width);
        };
        auto from = std::ranges::find_if(symbols, inRun);
        auto to = std::find_if(from, symbols.end(), [&](const LineSymbol& s) { return !inRun(s); });
        if (std::any_of(from, to, isKey)) return false;
        // Where none was read: before the first character right of it.
        if (from == to) {
            from = to = std::ranges::find_if(symbols, [&](const LineSymbol& s) { return s.box.center().x() > last; });
        }
        // A box stretched over the key and a neighbour stays the neighbour's reading when the ink
        // past the key looks like it.
        const int reach = std::max(2, width / 3);
        const auto readsBeyond = [&](const LineSymbol& s, QRect beyond) {
            const GlyphComparison::Mark rest = GlyphComparison::inkIn(line, beyond);
            constexpr double fits = 0.2;
            return rest.ink.height() * 2 >= lineHeight &&
                   GlyphComparison::difference(rest, s.text, symbolFonts()) < fits;
        };
        if (from != to && from->box.left() < first - reach &&
            readsBeyond(*from, QRect(QPoint(from->box.left(), 0), QPoint(first - 1, line.height() - 1)))) {
            ++from;
        }
        if (from != to && std::prev(to)->box.right() > last + reach &&
            readsBeyond(*std::prev(to),
                        QRect(QPoint(last + 1, 0), QPoint(std::prev(to)->box.right(), line.height() - 1)))) {
            --to;
        }
        // Read by no box of its own: ink as tall as the Chinese characters within one's box may be
        // a part of it standing apart (亻 of 你, 亲 of 新 in a Kai or Ming font), which fits a key
        // only roughly.
        const auto holds = [&](const LineSymbol& s) {
            return isChinese(s.text) && s.box.left() <= first && s.box.right() >= last;
        };
        if (from == to && !shaped && match.difference >= keyFitsClosely && !lowerThanChinese(mark, cjkHeight) &&
            std::ranges::any_of(symbols, holds)) {
            return false;
        }
        // Nor is the part standing apart before a character whose box begins right after it, when the
        // two together are that character (亻 of 们 in a Kai face, read as ⇧).
        const auto partBefore = [&](const LineSymbol& s) {
            constexpr double fits = 0.2;
            return isChinese(s.text) && s.box.left() > last && s.box.left() <= last + lineHeight / 2 &&
                   GlyphComparison::difference(GlyphComparison::inkInColumns(line, {first, first + cjkHeight - 1}),
                                               s.text, symbolFonts()) < fits;
        };
        if (from == to && std::ranges::any_of(symbols, partBefore)) return false;
        QString read;
        for (auto it = from; it != to; ++it) read += it->text;
        const bool low = lowChinese(read, mark, cjkHeight) || (besideKey && isChinese(read));
        // The key's shape decides where the glyphs fit about alike.
        if (!shaped && match.difference >= (low ? closeEnoughForLow : keyCloseEnough)) return false;
        if (!shaped && !read.isEmpty() &&
            match.difference >=
                (low ? 1.0 : keyClearlyCloser) * GlyphComparison::difference(mark, read, symbolFonts())) {
            return false;
        }
        const LineSymbol key{*match.key, mark.ink, from != to && from->spaceBefore};
        symbols.insert(symbols.erase(from, to), key);
        return true;
    };
    for (size_t r = 0; r < runs.size(); ++r) isKeyRun[r] = readRun(runs[r].first, runs[r].second, false);
    // Keys of one shortcut stand closer than a space.
    const auto touchesKey = [&](size_t r) {
        const auto near = [&](size_t a, size_t b) { return (runs[b].first - runs[a].second) * 3 <= lineHeight; };
        return (r > 0 && isKeyRun[r - 1] && near(r - 1, r)) ||
               (r + 1 < runs.size() && isKeyRun[r + 1] && near(r, r + 1));
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        if (!isKeyRun[r] && touchesKey(r)) isKeyRun[r] = readRun(runs[r].first, runs[r].second, true);
    }
    // A box lying mostly over keys, and over marks that narrower boxes read, is one more reading of
    // them (⌘O read as 0 over both, and as O); so is one whose only ink is keys' (a ⇧ read as T by a
    // box reaching from it into the gap after it).
    const std::vector<LineSymbol> read = symbols;
    std::erase_if(symbols, [&](const LineSymbol& s) {
        int overKeys = 0, overRead = 0, overInk = 0;
        for (size_t r = 0; r < runs.size(); ++r) {
            const int shared =
                std::max(0, std::min(s.box.right(), runs[r].second) - std::max(s.box.left(), runs[r].first) + 1);
            overInk += shared;
            if (shared == 0) continue;
            if (isKeyRun[r]) {
                overKeys += shared;
            } else if (std::ranges::any_of(read, [&](const LineSymbol& o) {
                           return o.box.width() < s.box.width() && o.box.center().x() >= runs[r].first &&
                                  o.box.center().x() <= runs[r].second;
                       })) {
                overRead += shared;
            }
        }
        return !isKey(s) && overKeys > 0 && ((overKeys + overRead) * 3 >= s.box.width() * 2 || overKeys == overInk);
    });
}

// A shortcut's letter is a capital or digit: drawn from a font's bitmaps (AR PL UMing's at 11-16 px, by
// ImageMagick or Pango), one the engine misreads (an S as 3 or 8, a V as W or Y, a Q as 9, an A as
// 上) is the glyph whose bitmap it matches.
void readFromBitmaps(LineSymbol& symbol, const QImage& line) {
    static const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbol.box);
    if (joined(mark, symbol.box)) return;
    if (const QChar drawn = GlyphComparison::drawnFromBitmaps(line, mark, symbol.text + capitals); !drawn.isNull()) {
        symbol.text = drawn;
    }
}

}  // namespace

void readKeySymbols(std::vector<LineSymbol>& symbols, const QImage& line) {
    readSeparateKeys(symbols, line);
    const int lineHeight = GlyphComparison::inkHeight(line);
    const int cjkHeight = chineseHeight(symbols, line);
    // Keys touching a neighbour: the engine's boxes, single marks first, so a pair never swallows
    // a neighbour of a symbol.
    for (const size_t span : {1, 2}) {
        for (size_t i = 0; i + span <= symbols.size(); ++i) {
            if (isKey(symbols[i]) || (span == 2 && (symbols[i + 1].spaceBefore || isKey(symbols[i + 1])))) continue;
            // Key symbols are as tall as letters: never the few dots read as punctuation.
            if (isDotted(symbols[i]) || (span == 2 && isDotted(symbols[i + 1]))) continue;
            QRect box = symbols[i].box;
            QString read = symbols[i].text;
            if (span == 2) {
                box |= symbols[i + 1].box;
                read += symbols[i + 1].text;
            }
            const GlyphComparison::Mark mark = GlyphComparison::markIn(line, box);
            // A box whose marks reach far past it is the engine's guess, not one symbol's place;
            // one over a low mark holds a dot or a stop beside the character read.
            if (joined(mark, box) || mark.ink.height() * 2 < lineHeight) continue;
            // A key among Chinese characters is lower than they are; a box over part of one (吗 at
            // 12 px) holds a mark of a key's height.
            if (isChinese(read) && !lowChinese(read, mark, cjkHeight)) continue;
            const KeyMatch match = closestKey(mark);
            if (match.key && mayBeKey(line, mark, match) && match.difference < keyCloseEnough &&
                match.difference < GlyphComparison::difference(mark, read, symbolFonts()) * keyClearlyCloser) {
                symbols[i].text = *match.key;
                symbols[i].box = box;
                if (span == 2) symbols.erase(symbols.begin() + long(i) + 1);
            }
        }
    }
    // A shortcut's letter: one symbol right after a key, ending its piece.
    for (size_t i = 1; i < symbols.size(); ++i) {
        const bool ends = i + 1 == symbols.size() || symbols[i + 1].spaceBefore;
        QString& text = symbols[i].text;
        if (!isKey(symbols[i - 1]) || symbols[i].spaceBefore || !ends || text.size() != 1) continue;
        // The capital its key cap shows (⌘C), however small the font draws it.
        if (text.front().isLower() && text.front().unicode() < 0x80) text = text.toUpper();
        readFromBitmaps(symbols[i], line);
    }
}

void readEllipses(std::vector<LineSymbol>& symbols, const QImage& line) {
    QList<QRect> marks = inkComponents(line, GlyphComparison::inkLevel);
    if (marks.size() < 3) return;
    std::ranges::sort(marks, {}, &QRect::left);
    const int tallest = std::ranges::max(marks, {}, &QRect::height).height();
    // A dot: small against the line's tallest mark and about as wide as high.
    const auto isDot = [&](const QRect& m) {
        const int size = std::max(m.width(), m.height());
        return size * 4 <= tallest + 1 && std::abs(m.width() - m.height()) <= std::max(1, size / 2);
    };
    const auto inRow = [](const QRect& a, const QRect& b) {
        return std::abs(a.center().y() - b.center().y()) <= std::max(1, a.height() / 2) &&
               std::abs(a.height() - b.height()) <= std::max(1, a.height() / 2);
    };
    for (qsizetype i = 0; i + 2 < marks.size(); ++i) {
        const QRect &a = marks[i], &b = marks[i + 1], &c = marks[i + 2];
        if (!isDot(a) || !isDot(b) || !isDot(c) || !inRow(a, b) || !inRow(a, c)) continue;
        const int pitch1 = b.left() - a.left(), pitch2 = c.left() - b.left();
        const int pitchLimit = std::max(4, tallest * 2 / 3);
        if (pitch1 <= 0 || pitch2 <= 0 || pitch1 > pitchLimit || pitch2 > pitchLimit ||
            std::abs(pitch1 - pitch2) > std::max(1, std::min(pitch1, pitch2) / 2)) {
            continue;
        }
        // Exactly three: a fourth dot in the row makes it something else (a leader, a rule).
        const auto extends = [&](qsizetype j) {
            return j >= 0 && j < marks.size() && isDot(marks[j]) && inRow(a, marks[j]) &&
                   std::abs(marks[j].left() - (j < i ? a.left() : c.left())) <= pitchLimit;
        };
        if (extends(i - 1) || extends(i + 3)) continue;
        // Nothing stands above or below an ellipsis: dots under other strokes are a character's own
        // (灬 in a Kai face).
        const bool underStrokes = std::ranges::any_of(std::views::iota(qsizetype(0), marks.size()), [&](qsizetype j) {
            return (j < i || j > i + 2) && marks[j].left() <= b.right() && marks[j].right() >= b.left();
        });
        if (underStrokes) continue;
        const QRect group = a | b | c;
        // The symbols read from the dots: their middles among the dots, or dotted marks over them.
        const auto within = [&](const LineSymbol& s) {
            const int middle = s.box.center().x();
            const bool among = middle >= group.left() - pitch1 / 2 && middle <= group.right() + pitch2 / 2;
            // A neighbour's box may reach over the first or last dot: a reading of the dots lies
            // mostly over them.
            const int over = std::min(s.box.right(), group.right()) - std::max(s.box.left(), group.left()) + 1;
            return (among && (isDotted(s) || over * 2 >= s.box.width())) ||
                   (isDotted(s) && s.box.left() <= group.right() && s.box.right() >= group.left());
        };
        const auto reading = std::ranges::find_if(symbols, within);
        const auto last = std::find_if(reading, symbols.end(), [&](const LineSymbol& s) { return !within(s); });
        // Punctuation over the dots reads them ("-" for a dot blurred wide). A letter or character
        // there whose box lies on the dots' rows alone slipped off its own mark left of them, and one
        // whose box reaches left onto ink of its own is stretched over them (small text): either
        // stays, before the ellipsis. Any other reads a character the dots are part of.
        const auto letters = [](const LineSymbol& s) {
            return std::ranges::any_of(s.text, [](QChar c) { return c.isLetterOrNumber(); });
        };
        const auto ownInkLeft = [&](const LineSymbol& s) {
            return std::ranges::any_of(marks, [&](const QRect& m) {
                return m.right() < group.left() && m.right() >= s.box.left() && m.height() > b.height();
            });
        };
        const auto stays = [&](const LineSymbol& s) {
            return letters(s) &&
                   ((s.box.top() >= group.top() - 1 && s.box.bottom() <= group.bottom() + 1) || ownInkLeft(s));
        };
        const auto first = std::find_if_not(reading, last, stays);
        if (std::any_of(first, last, letters)) continue;
        const LineSymbol ellipsis{QStringLiteral("…"), group, first != last && first->spaceBefore};
        const auto at = symbols.erase(first, last);
        // Where the dots were dropped, after the last character left of them.
        const auto place = reading != last ? at : std::ranges::find_if(symbols, [&](const LineSymbol& s) {
            return s.box.center().x() > group.center().x();
        });
        symbols.insert(place, ellipsis);
        i += 2;
    }
}

namespace {

// The dots of a line that can be full stops: small, about as wide as high, on the baseline, with
// nothing above or below them (not part of ":", ";", "i", "!").
QList<QRect> stopDots(const QList<QRect>& marks) {
    if (marks.size() < 2) return {};
    const int tallest = std::ranges::max(marks, {}, &QRect::height).height();
    // The baseline: where most letters and characters end (descenders reach below it).
    QList<int> bottoms;
    for (const QRect& m : marks) {
        if (m.height() * 3 > tallest) bottoms.append(m.bottom());
    }
    if (bottoms.isEmpty()) return {};
    std::ranges::nth_element(bottoms, bottoms.begin() + bottoms.size() / 2);
    const int bottom = bottoms[bottoms.size() / 2];
    QList<QRect> dots;
    for (const QRect& dot : marks) {
        const bool alone = std::ranges::none_of(
            marks, [&](const QRect& m) { return m != dot && m.left() <= dot.right() && m.right() >= dot.left(); });
        const int size = std::max(dot.width(), dot.height());
        const bool small = size * 3 <= tallest + 1 && std::abs(dot.width() - dot.height()) <= std::max(1, size / 2);
        const bool low = dot.bottom() >= bottom - std::max(2, tallest / 5) && dot.top() > bottom - tallest / 2;
        if (alone && small && low) dots.append(dot);
    }
    return dots;
}

// Whether the mark is a ring: its middle lighter than ink, with darker ink all round it (not a solid
// dot, nor "=" or a quote). Small hinted rings are fainter on one side, which may lie just outside
// the mark's ink.
bool ring(const QImage& line, const QRect& mark) {
    const int mx = mark.left() + mark.width() / 2, my = mark.top() + mark.height() / 2;
    const auto at = [&](int x, int y) { return line.rect().contains(x, y) ? int(line.constScanLine(y)[x]) : 255; };
    int darkest = 255;
    for (int y = mark.top(); y <= mark.bottom(); ++y) {
        for (int x = mark.left(); x <= mark.right(); ++x) darkest = std::min(darkest, at(x, y));
    }
    const int middle = at(mx, my), outline = (middle + darkest) / 2;
    const auto outlineBetween = [&](QPoint from, QPoint step, int count) {
        for (QPoint p = from; count-- > 0; p += step) {
            if (at(p.x(), p.y()) < outline) return true;
        }
        return false;
    };
    // A ring a few pixels tall blurs its top and bottom into its middle; its sides still show.
    constexpr int blurredHeight = 4;
    return middle >= GlyphComparison::inkLevel && outlineBetween({mark.left() - 1, my}, {1, 0}, mx - mark.left() + 1) &&
           outlineBetween({mx + 1, my}, {1, 0}, mark.right() - mx + 1) &&
           (mark.height() <= blurredHeight || (outlineBetween({mx, mark.top() - 1}, {0, 1}, my - mark.top() + 1) &&
                                               outlineBetween({mx, my + 1}, {0, 1}, mark.bottom() - my + 1)));
}

}  // namespace

void readChineseFullStops(std::vector<LineSymbol>& symbols, const QImage& line) {
    const QList<QRect> marks = inkComponents(line, GlyphComparison::inkLevel);
    if (marks.size() < 2) return;
    const int tallest = std::ranges::max(marks, {}, &QRect::height).height();
    const int top = std::ranges::min(marks, {}, &QRect::top).top();
    // The last mark, with the parts a pixel apart from it: a small ring's sides, or its top and
    // bottom, may be all of it that is as dark as ink.
    QRect mark = std::ranges::max(marks, {}, &QRect::right);
    for (const QRect& part : marks) {
        if (part.right() >= mark.left() - 2 && part.top() <= mark.bottom() + 2 && part.bottom() >= mark.top() - 2 &&
            std::max(part.width(), part.height()) <= std::max(mark.width(), mark.height())) {
            mark |= part;
        }
    }
    const int size = std::max(mark.width(), mark.height());
    // Small, about as wide as high, alone in its columns (not the lower dot of "：") and not high
    // up (a degree sign, a quote).
    const bool alone = std::ranges::none_of(marks, [&](const QRect& m) {
        return !mark.contains(m) && m.left() <= mark.right() && m.right() >= mark.left();
    });
    if (size < 3 || size * 5 > tallest * 2 || std::abs(mark.width() - mark.height()) > std::max(2, size / 2) ||
        !alone || mark.top() < top + tallest / 3 || !ring(line, mark)) {
        return;
    }
    // The readings of the ring: marks after the last character, none of them a letter or digit.
    auto from = symbols.end();
    while (from != symbols.begin() && !isChinese(std::prev(from)->text) &&
           std::prev(from)->box.right() >= mark.left() - 1) {
        --from;
    }
    if (from == symbols.begin() || !isChinese(std::prev(from)->text) ||
        std::any_of(from, symbols.end(), [](const LineSymbol& s) {
            return std::ranges::any_of(s.text, [](QChar c) { return c.isLetterOrNumber(); });
        })) {
        return;
    }
    symbols.erase(from, symbols.end());
    symbols.push_back({QStringLiteral("。"), mark, false});
}

void readDroppedEndMarks(std::vector<LineSymbol>& symbols, const QImage& line) {
    static const QString stops = QStringLiteral(".。…!！?？");
    if (symbols.empty() || stops.contains(symbols.back().text)) return;
    const QList<QRect> marks = inkComponents(line, GlyphComparison::inkLevel);
    // The line's last mark.
    if (marks.isEmpty() || !stopDots(marks).contains(std::ranges::max(marks, {}, &QRect::right))) return;
    const QRect dot = std::ranges::max(marks, {}, &QRect::right);
    const int tallest = std::ranges::max(marks, {}, &QRect::height).height();
    const int size = std::max(dot.width(), dot.height());
    // Read already when a dotted mark's box is centred on it (the box of the last character
    // may stretch over a mark the engine left out).
    const QRect around = dot.adjusted(-size, -tallest, size, tallest);
    if (std::ranges::any_of(symbols,
                            [&](const LineSymbol& s) { return isDotted(s) && around.contains(s.box.center()); })) {
        return;
    }
    const bool afterChinese = std::ranges::any_of(symbols.back().text, [](QChar c) { return c.unicode() >= 0x2E80; });
    symbols.push_back({afterChinese ? QStringLiteral("。") : QStringLiteral("."), dot, false});
}

void dropStopsWithoutDot(std::vector<LineSymbol>& symbols, const QImage& line) {
    const QList<QRect> marks = inkComponents(line, GlyphComparison::inkLevel);
    if (marks.isEmpty()) return;
    const int tallest = std::ranges::max(marks, {}, &QRect::height).height();
    QList<QRect> dots = stopDots(marks);
    // The dots of an ellipsis are its own.
    dots.removeIf([&](const QRect& dot) {
        return std::ranges::any_of(symbols,
                                   [&](const LineSymbol& s) { return s.text == u"…" && s.box.intersects(dot); });
    });
    // The boxes may lie a few pixels off their ink.
    const int reach = std::max(2, tallest / 2);
    std::erase_if(symbols, [&](const LineSymbol& s) {
        return s.text == u"." && std::ranges::none_of(dots, [&](const QRect& dot) {
                   return dot.center().x() >= s.box.left() - reach && dot.center().x() <= s.box.right() + reach;
               });
    });
}

void dropEndMarksWithoutInk(std::vector<LineSymbol>& symbols, const QImage& line) {
    if (symbols.size() < 2 || symbols.back().text.size() != 1 || !symbols.back().text.front().isPunct()) return;
    const LineSymbol& before = symbols[symbols.size() - 2];
    if (!ChineseCharacters::isIdeograph(before.text)) return;
    // Ink of its own: apart from the character's (the engine's box of that may reach over it), or
    // touching it (吗？ at 13 px) and reaching past the character's box.
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(line);
    constexpr int blur = 1;
    if (!runs.empty() && runs.back().first <= before.box.center().x() &&
        runs.back().second <= before.box.right() + blur) {
        symbols.pop_back();
    }
}

namespace {

// Whether the ink of the box is two marks or more one above the other.
bool stacked(const QImage& line, const QRect& ink) {
    const QList<QRect> parts = inkComponents(line.copy(ink), GlyphComparison::inkLevel);
    return std::ranges::any_of(parts, [&](const QRect& upper) {
        return std::ranges::any_of(parts, [&](const QRect& lower) { return lower.top() > upper.bottom(); });
    });
}

// Whether the mark has a tail: with its pixels fainter than ink (a comma's thin tail may be all
// anti-aliasing), it reaches below its ink and stands clearly taller than wide.
bool tailed(const QImage& line, const QRect& ink) {
    constexpr int faintInk = (GlyphComparison::inkLevel + 255) / 2;
    const QList<QRect> marks = inkComponents(line, faintInk);
    const auto whole = std::ranges::find_if(marks, [&](const QRect& m) { return m.contains(ink.center()); });
    return whole != marks.end() && whole->bottom() > ink.bottom() && whole->height() * 2 >= whole->width() * 3;
}

}  // namespace

void settlePunctuation(std::vector<LineSymbol>& symbols, const QImage& line) {
    // What was read, and what it may be instead. A comma is never taken for the Chinese full stop
    // the other way round: its tail would have to vanish. Fonts that centre "：" in its square (AR
    // PL) draw two small dots that the engine reads as a comma.
    static const std::pair<QString, QString> alike[] = {
        {QStringLiteral("："), QStringLiteral("；")}, {QStringLiteral("；"), QStringLiteral("：")},
        {QStringLiteral(":"), QStringLiteral(";")},   {QStringLiteral(";"), QStringLiteral(":")},
        {QStringLiteral("，"), QStringLiteral("。")}, {QStringLiteral("。"), QStringLiteral("，")},
        {QStringLiteral(","), QStringLiteral("。")},  {QStringLiteral("，"), QStringLiteral("：")}};
    // A colon's upper dot read once more as a quote before it ("Error':").
    static const QString quotes = QStringLiteral("'`’‘\"");
    for (size_t i = 0; i + 1 < symbols.size(); ++i) {
        const LineSymbol &quote = symbols[i], &colon = symbols[i + 1];
        if (quote.text.size() == 1 && quotes.contains(quote.text) && (colon.text == u":" || colon.text == u"：") &&
            quote.box.right() >= colon.box.left() && quote.box.left() <= colon.box.right()) {
            symbols[i + 1].spaceBefore = quote.spaceBefore;
            symbols.erase(symbols.begin() + long(i));
        }
    }
    const int lineHeight = GlyphComparison::inkHeight(line);
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(line);
    // The ink of a run of columns holding only low marks (punctuation), nearest to x within a square.
    const auto lowRunNear = [&](int x) {
        GlyphComparison::Mark nearest;
        int distance = lineHeight + 1;
        for (const auto& run : runs) {
            const auto [first, last] = run;
            const int d = x < first ? first - x : (x > last ? x - last : 0);
            if (d >= distance) continue;
            const GlyphComparison::Mark mark = GlyphComparison::inkInColumns(line, run);
            if (mark.ink.height() * 2 > lineHeight) continue;
            nearest = mark;
            distance = d;
        }
        return nearest;
    };
    for (LineSymbol& symbol : symbols) {
        for (const auto& [read, other] : alike) {
            if (symbol.text != read) continue;
            GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbol.box);
            // A box beside its mark (seen at the end of lines): the mark next to it.
            if (mark.image.isNull()) {
                const int w = symbol.box.width();
                mark = GlyphComparison::markIn(line, symbol.box.adjusted(-w, 0, w, 0));
            }
            // Commas and full stops are low marks: a box holding more holds part of a neighbour, and
            // one holding nothing lies farther off its mark (a slim box several pixels past a colon):
            // theirs is the low mark nearest.
            if (mark.image.isNull() || (QStringLiteral("，。,").contains(read) && mark.ink.height() * 2 > lineHeight)) {
                mark = lowRunNear(symbol.box.center().x());
            }
            if (mark.image.isNull()) continue;
            // A colon and a semicolon are told apart by their lower part: a box holding only one
            // part of the mark (a slim box over a small colon) shows none to tell by. A colon is
            // never one mark.
            if ((QStringLiteral(":;：；").contains(read) || other == u"：") && !stacked(line, mark.ink)) continue;
            // A comma whose tail is fainter than ink is still a comma.
            if (other == u"。" && tailed(line, mark.ink)) continue;
            constexpr double clearlyCloser = 0.8;
            if (GlyphComparison::difference(mark, other, symbolFonts()) <
                clearlyCloser * GlyphComparison::difference(mark, symbol.text, symbolFonts())) {
                symbol.text = other;
                break;
            }
        }
    }
}

void settleLetterCase(std::vector<LineSymbol>& symbols, const QImage& line) {
    static const QString small = QStringLiteral("acemnorsuvwxz");
    static const QString tall = QStringLiteral("ABDEFHKLMNPRTUbdhkl0123456789");
    static const QString alike = QStringLiteral("cosvwxzCOSVWXZ");
    QList<int> heights(qsizetype(symbols.size()), 0);
    QList<int> smallHeights, tallHeights;
    for (size_t i = 0; i < symbols.size(); ++i) {
        const QString& text = symbols[i].text;
        if (text.size() != 1 || !(small.contains(text) || tall.contains(text) || alike.contains(text))) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbols[i].box);
        // A mark joined to its neighbours (small text runs letters together) shows no height of its own.
        if (joined(mark, symbols[i].box)) continue;
        heights[qsizetype(i)] = mark.ink.height();
        if (small.contains(text)) smallHeights.append(heights[qsizetype(i)]);
        if (tall.contains(text)) tallHeights.append(heights[qsizetype(i)]);
    }
    if (smallHeights.isEmpty() || tallHeights.isEmpty()) return;
    const auto median = [](QList<int> values) {
        std::ranges::nth_element(values, values.begin() + values.size() / 2);
        return values[values.size() / 2];
    };
    const int smallHeight = median(smallHeights), tallHeight = median(tallHeights);
    // Too close to tell at this size.
    if (tallHeight - smallHeight < 2) return;
    for (size_t i = 0; i < symbols.size(); ++i) {
        QString& text = symbols[i].text;
        const int height = heights[qsizetype(i)];
        if (text.size() != 1 || !alike.contains(text) || height == 0) continue;
        // Changed only where the height leaves no doubt.
        if (height >= tallHeight - 1 && height > smallHeight + 1) text = text.toUpper();
        if (height <= smallHeight + 1 && height < tallHeight - 1) text = text.toLower();
    }
}

void settleLookAlikes(std::vector<LineSymbol>& symbols, const QImage& line) {
    // "I" and "l" are one bar in most sans fonts: their case goes by height (settleLetterCase).
    struct Group {
        QString members;
        double proportionWeight;
        double clearlyCloser;
    };
    // 0 and O differ mostly in width; in a number a 0 never changes (see below), so less doubt is
    // needed there.
    // A terminal's zero carries a dot or bar inside (DejaVu Sans Mono), read as 6, 8 or 9.
    static const Group groups[] = {{QStringLiteral("1lL"), 0.0, 0.7},
                                   {QStringLiteral("0O"), 0.25, 0.85},
                                   {QStringLiteral("0689"), 0.0, 0.7},
                                   {QStringLiteral("5S"), 0.0, 0.7}};
    const QList<QFont>& fonts = GlyphComparison::latinScreenFonts();
    // A digit read from the same mark is no evidence: one mark may be read as two symbols ("1L").
    const auto digitBeside = [&](size_t i, const QRect& ink) {
        if (i >= symbols.size() || symbols[i].text.size() != 1 || !symbols[i].text.front().isDigit()) return false;
        const QRect& box = symbols[i].box;
        const int shared = std::min(box.right(), ink.right()) - std::max(box.left(), ink.left()) + 1;
        return shared * 2 < box.width();
    };
    for (size_t i = 0; i < symbols.size(); ++i) {
        LineSymbol& symbol = symbols[i];
        const auto group =
            std::ranges::find_if(groups, [&](const Group& g) { return g.members.contains(symbol.text); });
        if (symbol.text.size() != 1 || group == std::end(groups)) continue;
        const GlyphComparison::Mark mark = GlyphComparison::markIn(line, symbol.box);
        if (mark.image.isNull() || joined(mark, symbol.box)) continue;
        // One stroke or ring: a box over two letters ("ll") holds no look-alike of its own.
        const QList<QRect> parts = inkComponents(line.copy(mark.ink), GlyphComparison::inkLevel);
        if (std::ranges::count_if(parts, [&](const QRect& p) { return p.height() * 2 >= mark.ink.height(); }) != 1) {
            continue;
        }
        const bool besideDigits =
            (i > 0 && !symbol.spaceBefore && digitBeside(i - 1, mark.ink)) ||
            (i + 1 < symbols.size() && !symbols[i + 1].spaceBefore && digitBeside(i + 1, mark.ink));
        QString candidates;
        for (const QChar candidate : group->members) {
            if (candidate.isDigit() == besideDigits) candidates.append(candidate);
        }
        // Drawn from a font's bitmaps: the glyph whose bitmap it matches (a digit 1 read as l).
        if (const QChar drawn = GlyphComparison::drawnFromBitmaps(line, mark, symbol.text + candidates);
            !drawn.isNull()) {
            symbol.text = drawn;
            continue;
        }
        const double read = GlyphComparison::proportionateDifference(mark, symbol.text, fonts, group->proportionWeight);
        QString best = symbol.text;
        double least = read;
        for (const QChar candidate : candidates) {
            const double d =
                GlyphComparison::proportionateDifference(mark, QString(candidate), fonts, group->proportionWeight);
            if (d < least) {
                least = d;
                best = candidate;
            }
        }
        // A digit inside a word of letters ("1s") needs no clear lead to become a letter.
        const auto letterAt = [&](size_t j) {
            return j < symbols.size() && symbols[j].text.size() == 1 && symbols[j].text.front().isLetter() &&
                   symbols[j].text.front().unicode() < 0x2E80;
        };
        const bool amongLetters = symbol.text.front().isDigit() && !besideDigits &&
                                  ((i > 0 && !symbol.spaceBefore && letterAt(i - 1)) ||
                                   (i + 1 < symbols.size() && !symbols[i + 1].spaceBefore && letterAt(i + 1)));
        // After a key a letter is as likely as a digit (⌘S, ⌘5): the closer one wins.
        const bool afterKey = i > 0 && !symbol.spaceBefore && isKey(symbols[i - 1]);
        // The other must fit the mark itself: where no look-alike has the mark's proportions (a
        // bar blurred wide), none is evidence.
        constexpr double fitsWell = 0.25;
        if (least < fitsWell && least < (amongLetters || afterKey ? 1.0 : group->clearlyCloser) * read) {
            symbol.text = best;
        }
    }
}

}  // namespace SymbolRules
