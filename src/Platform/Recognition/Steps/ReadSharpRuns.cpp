#include "Platform/Recognition/Steps/ReadSharpRuns.h"

#include "Platform/Recognition/ChineseCharacters.h"
#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/GlyphPainter.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// A glyph drawn from the same font, size and hinting as the screen's matches its cell to the pixel
// (every cell of the fresh fixtures in Zen Hei, Micro Hei and AR PL); a neighbour's stroke reaching
// into the cell may add a pixel or two. Drawn by another hinting (Noto's CFF outlines), simple glyphs
// still fit within a tenth and would take their neighbours' places: at most a thirtieth may differ.
constexpr int mismatchShare = 30;
// A glyph with fewer ink pixels than twice the size (一, 二, the marks) matches strokes of letters
// and parts of characters alike: it places no run.
constexpr int complexInk = 2;
// Sizes tried about the line's ink height: Chinese glyphs' ink is a pixel or two shorter than their
// size, Latin descenders reach a few pixels below them. Rows are compared as 32-bit masks.
constexpr int sizesAround = 3, smallest = 8, largest = 32;
// Pixels of the line image darker than this are ink (sharp text is ink or ground alone).
constexpr int darkLevel = 128;

// The full-width marks Chinese fonts draw in a square like the characters.
constexpr char16_t marks[] = u"，。、：；？！（）《》「」";

// Rows of a glyph compared: from `above` rows above the baseline, `rows` of them.
struct Frame {
    int above;
    int rows;
};
constexpr Frame frameOf(int size) { return {size + 2, size + 2 + size / 2}; }

// A glyph drawn sharp: each row of its frame as a mask of the columns of its advance.
struct Bitmap {
    std::vector<std::uint32_t> rows;
    int ink = 0;
};

// The characters drawn sharp, side by side on one canvas (a painter for each would take most of the time).
std::vector<Bitmap> drawnSharp(const QString& characters, const QFont& font, int size) {
    const Frame frame = frameOf(size);
    constexpr int across = 64;
    const int square = 3 * size;
    const int down = int((characters.size() + across - 1) / across);
    QImage canvas(across * square, down * square, QImage::Format_Grayscale8);
    canvas.fill(255);
    QFont sharp = font;
    sharp.setPixelSize(size);
    sharp.setStyleStrategy(QFont::NoAntialias);
    sharp.setHintingPreference(QFont::PreferFullHinting);
    {
        QPainter painter(&canvas);
        painter.setFont(sharp);
        painter.setPen(Qt::black);
        for (qsizetype i = 0; i < characters.size(); ++i) {
            const QPoint corner(int(i % across) * square, int(i / across) * square);
            painter.drawText(QPointF(corner.x() + size, corner.y() + 2 * size), QString(characters[i]));
        }
    }
    std::vector<Bitmap> bitmaps;
    bitmaps.reserve(size_t(characters.size()));
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QPoint corner(int(i % across) * square, int(i / across) * square);
        Bitmap bitmap{std::vector<std::uint32_t>(size_t(frame.rows), 0), 0};
        for (int j = 0; j < frame.rows; ++j) {
            const uchar* row = canvas.constScanLine(corner.y() + 2 * size - frame.above + j) + corner.x() + size;
            for (int x = 0; x < size; ++x) {
                if (row[x] >= darkLevel) continue;
                bitmap.rows[size_t(j)] |= 1u << x;
                ++bitmap.ink;
            }
        }
        bitmaps.push_back(std::move(bitmap));
    }
    return bitmaps;
}

// One glyph drawn sharp, kept for the thread.
const Bitmap& sharpGlyph(QChar c, const QFont& font, int size) {
    thread_local QHash<QString, Bitmap> kept;
    const QString key = font.family() + u'\n' + QString::number(size) + u'\n' + c;
    if (const auto found = kept.constFind(key); found != kept.cend()) return *found;
    if (kept.size() > GlyphPainter::keptGlyphs) kept.clear();
    return *kept.insert(key, drawnSharp(QString(c), font, size).front());
}

// The common characters and the marks drawn sharp in a font at a size, made once and kept; lines
// read in parallel wait for the one making them.
struct GlyphSet {
    QString characters;
    std::vector<Bitmap> bitmaps;
};

const GlyphSet& glyphSet(const QFont& font, int size) {
    struct Kept {
        std::once_flag made;
        GlyphSet set;
    };
    static std::mutex mutex;
    static std::map<std::pair<QString, int>, std::unique_ptr<Kept>> kept;
    Kept* entry = nullptr;
    {
        const std::scoped_lock lock(mutex);
        auto& slot = kept[{font.family(), size}];
        if (!slot) slot = std::make_unique<Kept>();
        entry = slot.get();
    }
    std::call_once(entry->made, [&] {
        entry->set.characters = ChineseCharacters::commonCharacters() + QString::fromUtf16(marks);
        entry->set.bitmaps = drawnSharp(entry->set.characters, font, size);
    });
    return entry->set;
}

// The line's ink as bits, each row padded by a word either side.
class InkBits {
public:
    explicit InkBits(const QImage& line)
        : width_(line.width()),
          height_(line.height()),
          words_((line.width() + 63) / 64 + 2),
          bits_(size_t(words_ * line.height()), 0) {
        for (int y = 0; y < height_; ++y) {
            const uchar* row = line.constScanLine(y);
            for (int x = 0; x < width_; ++x) {
                if (row[x] < darkLevel) bits_[size_t(y * words_ + 1 + x / 64)] |= std::uint64_t(1) << (x % 64);
            }
        }
    }

    // The `size` columns from `left` of row y, as a mask; no ink outside the image.
    std::uint32_t window(int y, int left, int size) const {
        if (y < 0 || y >= height_ || left <= -64 || left >= width_) return 0;
        const int at = left + 64;
        const std::uint64_t* row = bits_.data() + size_t(y * words_);
        const int word = at / 64, shift = at % 64;
        std::uint64_t value = row[word] >> shift;
        if (shift > 0 && word + 1 < words_) value |= row[word + 1] << (64 - shift);
        return std::uint32_t(value) & (size >= 32 ? ~0u : (1u << size) - 1);
    }

    int height() const { return height_; }

private:
    int width_, height_, words_;
    std::vector<std::uint64_t> bits_;
};

// A cell of the line: its rows masked to its columns, from `above` over the baseline.
struct CellRows {
    std::array<std::uint32_t, frameOf(largest).rows> rows{};
    int count = 0;
};

CellRows cellRows(const InkBits& ink, int left, int baseline, int size) {
    const Frame frame = frameOf(size);
    CellRows cell{{}, frame.rows};
    for (int j = 0; j < frame.rows; ++j) cell.rows[size_t(j)] = ink.window(baseline - frame.above + j, left, size);
    return cell;
}

// Pixels told apart, counting no further than `limit`.
int mismatch(const CellRows& cell, const Bitmap& glyph, int limit) {
    int count = 0;
    for (int j = 0; j < cell.count && count <= limit; ++j)
        count += std::popcount(cell.rows[size_t(j)] ^ glyph.rows[size_t(j)]);
    return count;
}

bool inked(const CellRows& cell) {
    return std::any_of(cell.rows.begin(), cell.rows.begin() + cell.count, [](std::uint32_t row) { return row != 0; });
}

// A run's font, size and one character's place: where a reading's glyph matched.
struct Anchor {
    QFont font;
    int size = 0;
    int left = 0;
    int baseline = 0;
    double share = 1.0;  // mismatch over ink
};

// A cell of a run and the one character matching it; null where none or several match.
struct Cell {
    int left;
    int size;
    QChar character;
    QRect ink;
    double share;        // of the glyph's ink told apart
    bool alone = false;  // no neighbour matched
};

// The character whose glyph matches the cell at `left` (or a pixel aside) best: none past the
// tolerance, a null character where two match alike.
std::optional<Cell> matchCell(const InkBits& ink, const GlyphSet& glyphs, int left, int baseline, int size) {
    struct Best {
        int mismatch = 1 << 20;
        size_t glyph = 0;
        int left = 0;
        bool tied = false;
    } best;
    for (const int dx : {0, -1, 1}) {
        const CellRows cell = cellRows(ink, left + dx, baseline, size);
        if (!inked(cell)) continue;
        for (size_t g = 0; g < glyphs.bitmaps.size(); ++g) {
            const Bitmap& glyph = glyphs.bitmaps[g];
            if (glyph.ink == 0) continue;
            const int m = mismatch(cell, glyph, best.mismatch);
            if (m > best.mismatch || m * mismatchShare > glyph.ink) continue;
            if (m == best.mismatch) {
                if (glyphs.characters[qsizetype(g)] != glyphs.characters[qsizetype(best.glyph)]) best.tied = true;
                continue;
            }
            best = {m, g, left + dx, false};
        }
    }
    if (best.mismatch == 1 << 20) return std::nullopt;
    const Bitmap& glyph = glyphs.bitmaps[best.glyph];
    const Frame frame = frameOf(size);
    QRect box;
    for (int j = 0; j < frame.rows; ++j) {
        for (int x = 0; x < size; ++x) {
            if (glyph.rows[size_t(j)] >> x & 1u) box |= QRect(best.left + x, baseline - frame.above + j, 1, 1);
        }
    }
    return Cell{best.left, size, best.tied ? QChar() : glyphs.characters[qsizetype(best.glyph)], box,
                double(best.mismatch) / glyph.ink};
}

// Where the reading's glyph, in one of the screens' Chinese fonts at a size near the line's, matches
// the ink about the reading's box best, within the tolerance.
// Once the line's font is known, only in it.
std::optional<Anchor> anchorOn(const InkBits& ink, const LineSymbol& s, int em, const LineFacts& known) {
    std::optional<Anchor> best;
    const int x = ChineseCharacters::middleOf(s, em);
    for (const ScreenFonts::ChineseFont& chinese : ScreenFonts::chinese()) {
        if (known.sharpSize > 0 && chinese.simplified.family() != known.sharpFont.family()) continue;
        for (int size = std::max(smallest, em - sizesAround); size <= std::min(largest, em + sizesAround); ++size) {
            if (known.sharpSize > 0 && size != known.sharpSize) continue;
            const Bitmap& glyph = sharpGlyph(s.text.front(), chinese.simplified, size);
            if (glyph.ink < complexInk * size) continue;
            const int limit = glyph.ink / mismatchShare;
            for (int left = x - size; left <= x; ++left) {
                for (int baseline = size / 2; baseline <= ink.height() + size / 4; ++baseline) {
                    const int m = mismatch(cellRows(ink, left, baseline, size), glyph, limit);
                    const double share = double(m) / glyph.ink;
                    if (m > limit || (best && share >= best->share)) continue;
                    best = Anchor{chinese.simplified, size, left, baseline, share};
                }
            }
        }
    }
    return best;
}

// Where any common character's glyph in the line's known font and size matches the ink about x best,
// within the tolerance: for a piece whose readings all missed.
std::optional<Anchor> anchorAnywhere(const InkBits& ink, const QFont& font, int size, int x) {
    const GlyphSet& glyphs = glyphSet(font, size);
    std::optional<Anchor> best;
    for (int left = x - size; left <= x; ++left) {
        for (int baseline = size / 2; baseline <= ink.height() + size / 4; ++baseline) {
            const CellRows cell = cellRows(ink, left, baseline, size);
            if (!inked(cell)) continue;
            for (const Bitmap& glyph : glyphs.bitmaps) {
                if (glyph.ink < complexInk * size) continue;
                const int limit = glyph.ink / mismatchShare;
                const int m = mismatch(cell, glyph, limit);
                const double share = double(m) / glyph.ink;
                if (m > limit || (best && share >= best->share)) continue;
                best = Anchor{font, size, left, baseline, share};
            }
        }
    }
    return best;
}

}  // namespace

void readSharpRuns(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    if (piece.traditional || !GlyphComparison::drawnSharp(line)) return;
    const int em = GlyphComparison::inkHeight(line);
    const InkBits ink(line);
    std::vector<Cell> cells;
    std::vector<std::pair<int, int>> walked;  // the runs' columns, [first, last]
    const auto inWalked = [&](int x) {
        return std::ranges::any_of(walked, [&](const auto& run) { return x >= run.first && x <= run.second; });
    };
    const auto walk = [&](const Anchor& anchor) {
        const GlyphSet& glyphs = glyphSet(anchor.font, anchor.size);
        std::vector<Cell> run;
        // The anchor's own cell and those after it, then those before it, until one matches nothing.
        for (const int step : {1, -1}) {
            int left = step > 0 ? anchor.left : anchor.left - anchor.size;
            while (true) {
                const auto cell = matchCell(ink, glyphs, left, anchor.baseline, anchor.size);
                if (!cell || inWalked(cell->left + anchor.size / 2)) break;
                run.push_back(*cell);
                left = cell->left + step * anchor.size;
            }
        }
        if (run.empty()) return;
        // A cell alone may be a glyph matching a character drawn otherwise nearly, or part of one (口
        // in Noto's 窗, whose CFF hinting Qt does not draw as FreeType's mono rendering does): it
        // counts only matched exactly, and puts its character for the one reading on it.
        if (run.size() == 1 && run.front().share > 0) return;
        if (run.size() == 1) run.front().alone = true;
        const auto [first, last] = std::ranges::minmax(run, {}, &Cell::left);
        walked.emplace_back(first.left, last.left + anchor.size - 1);
        cells.insert(cells.end(), run.begin(), run.end());
        piece.line->sharpFont = anchor.font;
        piece.line->sharpSize = anchor.size;
    };
    // Anchored on readings first; then on the marks of readings that missed, in the font the line's
    // text was found in, or where none was yet (every reading of the line's first piece missed), in
    // any of them, once, matched exactly.
    for (const bool anywhere : {false, true}) {
        for (const LineSymbol& s : symbols) {
            const int x = ChineseCharacters::middleOf(s, em);
            if (!SymbolKinds::isIdeograph(s.text) || inWalked(x)) continue;
            std::optional<Anchor> anchor;
            if (!anywhere) {
                anchor = anchorOn(ink, s, em, *piece.line);
            } else if (piece.line->sharpSize > 0) {
                anchor = anchorAnywhere(ink, piece.line->sharpFont, piece.line->sharpSize, x);
            } else {
                for (const ScreenFonts::ChineseFont& chinese : ScreenFonts::chinese()) {
                    for (int size = std::max(smallest, em - sizesAround); size <= std::min(largest, em + sizesAround);
                         ++size) {
                        const auto found = anchorAnywhere(ink, chinese.simplified, size, x);
                        if (found && found->share == 0 && !anchor) anchor = found;
                    }
                }
                if (!anchor) break;
            }
            if (anchor) walk(*anchor);
        }
    }
    if (cells.empty()) return;
    std::ranges::sort(cells, {}, &Cell::left);
    // Each reading goes to the cell its middle lies in; a Chinese one a few pixels off (its box no
    // wider than a character and a half), to the cell it reaches a quarter into. A cell's readings
    // become its character, and a cell without any gets one.
    const auto middleOf = [&](const LineSymbol& s) {
        return SymbolKinds::isIdeograph(s.text) ? ChineseCharacters::middleOf(s, em) : s.box.center().x();
    };
    const auto cellOf = [&](const LineSymbol& s) -> std::optional<size_t> {
        const bool chinese = SymbolKinds::isCjk(s) && s.box.width() * 2 <= em * 3;
        const int middle = middleOf(s);
        std::optional<size_t> reached;
        for (size_t c = 0; c < cells.size(); ++c) {
            const int right = cells[c].left + cells[c].size - 1;
            if (middle >= cells[c].left && middle <= right) return c;
            const int shared = std::min(s.box.right(), right) - std::max(s.box.left(), cells[c].left) + 1;
            if (chinese && shared * 4 >= cells[c].size) reached = c;
        }
        return reached;
    };
    std::vector<std::vector<LineSymbol>> inCell(cells.size());
    std::vector<std::pair<int, LineSymbol>> apart;  // by their middle
    for (const LineSymbol& s : symbols) {
        if (const auto c = cellOf(s)) {
            inCell[*c].push_back(s);
        } else {
            apart.emplace_back(middleOf(s), s);
        }
    }
    // A Chinese reading beside the cells, within half a cell of one holding its character, read that
    // cell's mark again (置 of 设置… read on the edge of the ellipsis after it).
    std::erase_if(apart, [&](const std::pair<int, LineSymbol>& a) {
        const LineSymbol& s = a.second;
        return SymbolKinds::isIdeograph(s.text) && std::ranges::any_of(cells, [&](const Cell& cell) {
                   return QString(cell.character) == s.text && s.box.left() <= cell.left + cell.size * 3 / 2 &&
                          s.box.right() >= cell.left - cell.size / 2;
               });
    });
    std::vector<LineSymbol> mended;
    size_t next = 0;
    for (size_t c = 0; c < cells.size(); ++c) {
        const Cell& cell = cells[c];
        while (next < apart.size() && apart[next].first < cell.left + cell.size / 2)
            mended.push_back(apart[next++].second);
        const std::vector<LineSymbol>& read = inCell[c];
        if (cell.character.isNull() || (cell.alone && read.size() > 1)) {
            mended.insert(mended.end(), read.begin(), read.end());
            continue;
        }
        const bool same = read.size() == 1 && read.front().text == cell.character;
        mended.push_back({QString(cell.character), cell.ink, !read.empty() && read.front().spaceBefore,
                          same ? read.front().confidence : 100, true});
    }
    while (next < apart.size()) mended.push_back(apart[next++].second);
    symbols = std::move(mended);
}

}  // namespace CorrectionSteps
