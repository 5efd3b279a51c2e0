#include "Platform/Recognition/TextLineFinder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace TextLineFinder {
namespace {

// Grey steps between neighbours that mark an edge of a glyph: antialiased text on its ground
// steps by far more, flat grounds and gentle gradients by less.
constexpr int edgeStep = 40;

struct Run {
    int y, x0, x1;  // x1 exclusive
};

struct Mark {
    QRect box;
    int pixels = 0;
    std::vector<Run> runs;  // top to bottom
};

// Connected groups of runs (8-neighbourhood); `runs` in row order, left to right in a row.
std::vector<Mark> grouped(const std::vector<Run>& runs) {
    std::vector<int> parent(runs.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto find = [&](int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    // The runs of the row above: [above, row).
    int above = 0, row = 0;
    for (int i = 0; i < int(runs.size()); ++i) {
        if (i == 0 || runs[i].y != runs[i - 1].y) {
            above = i > 0 && runs[i - 1].y == runs[i].y - 1 ? row : i;
            row = i;
        }
        while (above < row && runs[above].x1 < runs[i].x0) ++above;
        for (int j = above; j < row && runs[j].x0 <= runs[i].x1; ++j) {
            const int a = find(i), b = find(j);
            if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
    }
    std::vector<int> index(runs.size(), -1);
    std::vector<Mark> marks;
    for (int i = 0; i < int(runs.size()); ++i) {
        const int root = find(i);
        const QRect run(runs[i].x0, runs[i].y, runs[i].x1 - runs[i].x0, 1);
        if (index[root] < 0) {
            index[root] = int(marks.size());
            marks.push_back({run, run.width(), {runs[i]}});
        } else {
            Mark& mark = marks[size_t(index[root])];
            mark.box |= run;
            mark.pixels += run.width();
            mark.runs.push_back(runs[i]);
        }
    }
    return marks;
}

// Connected groups of edge pixels (8-neighbourhood).
std::vector<Mark> components(const QImage& grey) {
    const int w = grey.width();
    const int h = grey.height();
    std::vector<Run> runs;
    std::vector<uchar> edge(w);
    for (int y = 0; y < h; ++y) {
        const uchar* line = grey.constScanLine(y);
        const uchar* below = y + 1 < h ? grey.constScanLine(y + 1) : line;
        for (int x = 0; x < w; ++x)
            edge[x] = std::abs(line[x] - (x + 1 < w ? line[x + 1] : line[x])) > edgeStep ||
                      std::abs(line[x] - below[x]) > edgeStep;
        // An edge between x and x+1 belongs to both pixels.
        for (int x = 0; x < w;) {
            if (!edge[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && edge[x]) ++x;
            runs.push_back({y, start, std::min(w, x + 1)});
        }
    }
    return grouped(runs);
}

// Whether a line's box is part of a picture (lit windows in a photo, leaves, a pattern), not text:
// text stands on a flat ground, so away from its strokes' edges neighbouring pixels are mostly
// equal (ground beside ground, ink beside ink), and one tone, the ground's, fills much of the box.
// A photo's calm parts vary from pixel to pixel in grain and shading, over many tones. Either sign
// alone is not enough (small text is mostly fringe; a dense bold line is mostly ink).
bool photoLike(const QImage& grey, const QRect& line) {
    // With the ground around it: a lone lit window is flat inside.
    const int around = std::max(2, line.height() / 3);
    const QRect box = line.adjusted(-around, -around, around, around) & grey.rect();
    std::array<int, 256> tones{};
    int calm = 0, flat = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = box.left(); x <= box.right(); ++x) {
            ++tones[row[x]];
            if (x == box.right()) continue;
            const int step = std::abs(row[x] - row[x + 1]);
            if (step > edgeStep) continue;
            ++calm;
            flat += step <= 1;
        }
    }
    const auto mode = std::ranges::max_element(tones) - tones.begin();
    int ground = 0;
    constexpr int groundSpread = 2;
    for (auto t = std::max(0L, mode - groundSpread); t <= std::min(255L, mode + groundSpread); ++t)
        ground += tones[std::size_t(t)];
    // Measured on generated chats with photo messages: text lines from 0.45 (flat pairs) and 0.42
    // (ground) up, lines in photos mostly below 0.3 and 0.40.
    constexpr double grainy = 0.3;
    constexpr double flattest = 0.38;
    constexpr double groundShare = 0.38;
    return calm > 0 &&
           (flat < grainy * calm || (flat < flattest * calm && ground < groundShare * box.width() * box.height()));
}

// The usual height of a mark of text; small when there is no text. Marks in a picture are left
// out: a photo's rows of lit windows, all of one size, would make it theirs.
int medianHeight(const QImage& grey, const std::vector<Mark>& marks) {
    constexpr int largestText = 100;
    std::vector<int> heights;
    for (const Mark& mark : marks) {
        if (mark.box.height() >= 4 && mark.box.height() <= largestText && !photoLike(grey, mark.box))
            heights.push_back(mark.box.height());
    }
    if (heights.empty()) return 4;
    std::ranges::nth_element(heights, heights.begin() + heights.size() / 2);
    return heights[heights.size() / 2];
}

// Whether two marks come within two pixels of each other.
bool near(const Mark& a, const Mark& b) {
    constexpr int gap = 2;
    if (!a.box.adjusted(-gap, -gap, gap, gap).intersects(b.box)) return false;
    const Mark& few = a.runs.size() <= b.runs.size() ? a : b;
    const Mark& many = &few == &a ? b : a;
    return std::ranges::any_of(few.runs, [&](const Run& r) {
        // Runs are in row order: only those of the rows around r can come near it.
        for (auto o = std::ranges::lower_bound(many.runs, r.y - gap, {}, &Run::y);
             o != many.runs.end() && o->y <= r.y + gap; ++o) {
            if (o->x0 < r.x1 + gap && r.x0 < o->x1 + gap) return true;
        }
        return false;
    });
}

// Whether a row or column of pixels is nearly all of one tone: a drawn line, or the ground beside
// it, with a glyph touching it here and there; a picture's edge varies along its length.
bool evenTone(const QImage& grey, const QRect& strip) {
    std::array<int, 256> tones{};
    int all = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = strip.left(); x <= strip.right(); ++x, ++all) ++tones[row[x]];
    }
    const auto mode = std::ranges::max_element(tones) - tones.begin();
    int near = 0;
    constexpr int spread = 8;
    for (auto t = std::max(0L, mode - spread); t <= std::min(255L, mode + spread); ++t) near += tones[std::size_t(t)];
    return 10 * near >= 9 * all;
}

// The pixels of the mark's box (row by row) on the sides of the cells its cut rows bound: in the
// rows between two cut rows, the columns whose edge runs unbroken from one to the other and whose
// tone is even there. A glyph's upright stroke stops short of the cell's rules (the stroke of 亻
// a row under the top of a heading's cell, in Ming at 11 px); cells lower than that are left
// alone.
struct CellSides {
    std::vector<bool> cut;
    // The pixels cut only for lying beside a side: a glyph touching it may have its ink there.
    std::vector<bool> fringe;
};

CellSides cellSides(const QImage& grey, const Mark& mark, const std::vector<bool>& cutRow) {
    const QRect& box = mark.box;
    const std::size_t w = std::size_t(box.width());
    std::vector<bool> edge(w * std::size_t(box.height())), sides(edge.size());
    for (const Run& run : mark.runs) {
        for (int x = run.x0; x < run.x1; ++x)
            edge[std::size_t(run.y - box.top()) * w + std::size_t(x - box.left())] = true;
    }
    constexpr int lowest = 8;
    for (int top = 0; top < box.height();) {
        if (!cutRow[std::size_t(top)]) {
            ++top;
            continue;
        }
        int bottom = top + 1;
        while (bottom < box.height() && !cutRow[std::size_t(bottom)]) ++bottom;
        // Rows top+1 … bottom-1 lie between the cut rows top and bottom.
        const int height = bottom - top - 1;
        if (bottom < box.height() && height >= lowest) {
            for (std::size_t x = 0; x < w; ++x) {
                int inked = 0;
                for (int y = top + 1; y < bottom; ++y) inked += edge[std::size_t(y) * w + x];
                if (inked < height || !evenTone(grey, QRect(box.left() + int(x), box.top() + top + 1, 1, height)))
                    continue;
                for (int y = top + 1; y < bottom; ++y) sides[std::size_t(y) * w + x] = true;
            }
        }
        top = bottom;
    }
    // An edge between two pixels belongs to both: the pixels beside a side hold its edge too, where a
    // glyph touching it makes their tone uneven.
    CellSides result{sides, std::vector<bool>(sides.size())};
    for (std::size_t i = 0; i < sides.size(); ++i) {
        if (!sides[i]) continue;
        const std::size_t x = i % w;
        for (const std::size_t beside : {i - 1, i + 1}) {
            if ((beside == i - 1 ? x > 0 : x + 1 < w) && edge[beside] && !sides[beside]) {
                result.cut[beside] = true;
                result.fringe[beside] = true;
            }
        }
    }
    return result;
}

// A frame line (a window's or a panel's border, or the one a picture's edge cuts through) with text
// set close to it: the glyphs' edges touch the line's and make one mark with it, which would go as a
// rule or a frame, glyphs and all. Its straight lines are taken out and what touched them stands
// alone. A square outline of a picture's size (an avatar's rim, with the figure touching it), a
// mark that is nothing but its lines (a frame) and one holding shapes larger than glyphs (a
// photo's edge) stay whole.
std::vector<Mark> withoutFrameLines(const QImage& grey, std::vector<Mark> marks, int m) {
    // Longer than the tallest glyph of a heading three lines of text high.
    const int longest = 4 * m;
    // Larger than an avatar or a photo's thumbnail beside text.
    const int largestPicture = 6 * m;
    std::vector<Mark> result;
    for (Mark& mark : marks) {
        const QRect box = mark.box;
        if (std::max(box.width(), box.height()) <= longest) {
            result.push_back(std::move(mark));
            continue;
        }
        // The longest unbroken stretch of edge along each row and each column: a line is one
        // stretch; a row of glyphs has many (their strokes at one height, gaps between).
        std::vector<int> rows(static_cast<std::size_t>(box.height()));
        std::vector<int> columns(static_cast<std::size_t>(box.width()));
        std::vector<int> streak(columns.size());
        std::vector<int> lastRow(columns.size(), -2);
        // Runs of one row that meet are one stretch: where the line's tone changes (a table
        // heading's cells meeting, each drawn with a light and a dark side), its edge runs break
        // without a gap.
        int stretchFrom = 0;
        const Run* previous = nullptr;
        for (const Run& run : mark.runs) {
            if (!previous || previous->y != run.y || run.x0 > previous->x1) stretchFrom = run.x0;
            previous = &run;
            int& row = rows[std::size_t(run.y - box.top())];
            row = std::max(row, run.x1 - stretchFrom);
            for (int x = run.x0; x < run.x1; ++x) {
                const std::size_t c = std::size_t(x - box.left());
                streak[c] = lastRow[c] == run.y - 1 ? streak[c] + 1 : 1;
                lastRow[c] = run.y;
                columns[c] = std::max(columns[c], streak[c]);
            }
        }
        // Straight: unbroken along nine tenths of the box or more.
        const auto straight = [](int stretch, int length) { return 10 * stretch >= 9 * length; };
        std::vector<bool> cutColumn(columns.size()), cutRow(rows.size());
        std::array<bool, 4> sides{};  // left, right, top, bottom
        for (std::size_t x = 0; box.height() > longest && x < columns.size(); ++x) {
            const int at = box.left() + int(x);
            cutColumn[x] = straight(columns[x], box.height()) && evenTone(grey, QRect(at, box.top(), 1, box.height()));
            if (cutColumn[x]) sides[2 * x < columns.size() ? 0 : 1] = true;
        }
        for (std::size_t y = 0; box.width() > longest && y < rows.size(); ++y) {
            const int at = box.top() + int(y);
            cutRow[y] = straight(rows[y], box.width()) && evenTone(grey, QRect(box.left(), at, box.width(), 1));
            if (cutRow[y]) sides[2 * y < rows.size() ? 2 : 3] = true;
        }
        const auto count = std::ranges::count(sides, true);
        const bool squarish = 4 * std::abs(box.width() - box.height()) <= std::max(box.width(), box.height());
        if (count == 0 || (squarish && std::max(box.width(), box.height()) <= largestPicture)) {
            result.push_back(std::move(mark));
            continue;
        }
        // Between two cut rows, a column straight from one to the other is a side of a cell the
        // rows bound: the rule between a table's column headings, which glyphs set close to it touch.
        const CellSides inCells = cellSides(grey, mark, cutRow);
        const auto at = [&](int x, int y) {
            return std::size_t(y - box.top()) * columns.size() + std::size_t(x - box.left());
        };
        const auto cut = [&](int x, int y) { return cutColumn[std::size_t(x - box.left())] || inCells.cut[at(x, y)]; };
        std::vector<Run> rest;
        for (const Run& run : mark.runs) {
            if (cutRow[std::size_t(run.y - box.top())]) continue;
            for (int x = run.x0; x < run.x1;) {
                if (cut(x, run.y)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < run.x1 && !cut(x, run.y)) ++x;
                rest.push_back({run.y, start, x});
            }
        }
        std::vector<Mark> pieces = grouped(rest);
        // A glyph touching a cell's side keeps its ink beside it.
        for (Mark& piece : pieces) {
            for (const Run& run : piece.runs) {
                for (const int x : {run.x0 - 1, run.x1}) {
                    if (x >= box.left() && x <= box.right() && inCells.fringe[at(x, run.y)])
                        piece.box |= QRect(x, run.y, 1, 1);
                }
            }
        }
        // What glyphs leave is glyph-sized; a picture's shapes inside its edge are larger (the
        // hills of a photo, cut off by its frame).
        const auto pictureShape = [&](const Mark& piece) {
            return std::min(piece.box.width(), piece.box.height()) > 3 * m;
        };
        // A rounded frame (a chat bubble) leaves its rounded ends, reaching from one cut line to the
        // other: no glyphs, and text beside them would take them in. Such a frame stays whole. A
        // straight side one or two pixels thick is no rounded end: a table's frame under its
        // heading's (Tk draws the two a pixel apart), too short of the whole box to be cut itself.
        const auto frameEnd = [&](const Mark& piece) {
            constexpr int thin = 3;
            return std::min(piece.box.width(), piece.box.height()) > thin &&
                   ((sides[2] && sides[3] && 10 * piece.box.height() >= 8 * box.height()) ||
                    (sides[0] && sides[1] && 10 * piece.box.width() >= 8 * box.width()));
        };
        if (pieces.empty() || std::ranges::any_of(pieces, pictureShape) || std::ranges::any_of(pieces, frameEnd)) {
            result.push_back(std::move(mark));
            continue;
        }
        // A rule standing on the frame's line (between a list's column headings) is the frame's.
        const auto rule = [&](const Mark& piece) {
            constexpr int thin = 3;
            return std::min(piece.box.width(), piece.box.height()) <= thin &&
                   2 * std::max(piece.box.width(), piece.box.height()) > 3 * m;
        };
        for (Mark& piece : pieces) {
            if (!rule(piece)) result.push_back(std::move(piece));
        }
    }
    return result;
}

// The marks of a picture beside text (an avatar before a name and a message, an icon before a
// label), or none: a mark far taller than the text with every mark near it, directly or through
// others (an outline breaks where its colour comes close to the ground), when text beside it shares
// its rows and nothing there is of nearly its height but thin strokes (the sides of a bubble).
// Read as text it would join the lines beside it into one.
std::vector<std::size_t> pictureAt(std::size_t seed, const std::vector<Mark>& marks, int m, const QList<QRect>& frames,
                                   std::vector<bool>& seen) {
    if (seen[seed] || marks[seed].box.height() <= 2 * m) return {};
    std::vector<bool> member(marks.size());
    member[seed] = true;
    QRect whole = marks[seed].box;
    for (std::vector<std::size_t> next{seed}; !next.empty();) {
        const Mark& grown = marks[next.back()];
        next.pop_back();
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (member[i] || !near(grown, marks[i])) continue;
            member[i] = true;
            whole |= marks[i].box;
            next.push_back(i);
        }
    }
    std::vector<std::size_t> picture;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (member[i]) picture.push_back(i);
    }
    // Each of them would grow the same group.
    for (const std::size_t i : picture) seen[i] = true;
    // Glyphs touching in bold type: a row of them is far wider than a picture.
    constexpr int widest = 3;
    if (whole.width() > widest * whole.height()) return {};
    // Marks inside a frame apart from the picture (an avatar's initial beside a sender's name) are
    // no text beside it: the frame parts them.
    const auto behindFrame = [&](const QRect& other) {
        return std::ranges::any_of(frames, [&](const QRect& f) { return f.contains(other) && !f.intersects(whole); });
    };
    bool textBeside = false;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const QRect& other = marks[i].box;
        if (member[i] || other.bottom() < whole.top() || other.top() > whole.bottom()) continue;
        if (3 * other.height() >= 2 * whole.height() && other.width() > 3) return {};
        textBeside =
            textBeside || ((other.left() < whole.left() || other.right() > whole.right()) && !behindFrame(other));
    }
    return textBeside ? picture : std::vector<std::size_t>{};
}

// The boxes of the marks without the pictures beside text; once a picture is gone, the strokes
// beside it may stand alone too.
QList<QRect> withoutPictures(std::vector<Mark> marks, int m, const QList<QRect>& frames) {
    for (;;) {
        bool removed = false;
        std::vector<bool> picture(marks.size());
        std::vector<bool> seen(marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            for (const std::size_t p : pictureAt(i, marks, m, frames, seen)) {
                picture[p] = true;
                removed = true;
            }
        }
        if (!removed) break;
        std::vector<Mark> rest;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (!picture[i]) rest.push_back(std::move(marks[i]));
        }
        marks = std::move(rest);
    }
    QList<QRect> boxes;
    for (const Mark& mark : marks) boxes.append(mark.box);
    return boxes;
}

// The usual tone just outside a box.
int groundAround(const QImage& grey, const QRect& box) {
    const QRect ring = box.adjusted(-1, -1, 1, 1) & grey.rect();
    std::vector<uchar> edge;
    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        const bool side = y == ring.top() || y == ring.bottom();
        for (int x = ring.left(); x <= ring.right(); x += side ? 1 : std::max(1, ring.width() - 1))
            edge.push_back(row[x]);
    }
    std::ranges::nth_element(edge, edge.begin() + long(edge.size() / 2));
    const int ground = edge[edge.size() / 2];
    return ground;
}

// Whether the mark is shaded like a picture (an icon's body): most of what differs from the ground
// around it lies far from its darkest or lightest tone, and that tone only in a spot (a bulb's
// foot, a shadow). Glyphs are mostly ink with a thin fringe of anti-aliasing; thin strokes (a Ming
// face, sub-pixel colour taken to grey) may hardly reach their ink, but reach it all over the mark.
bool shaded(const QImage& grey, const QRect& box) {
    const int ground = groundAround(grey, box);
    int extreme = ground;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = box.left(); x <= box.right(); ++x) {
            if (std::abs(row[x] - ground) > std::abs(extreme - ground)) extreme = row[x];
        }
    }
    const int contrast = std::abs(extreme - ground);
    int differing = 0, ink = 0;
    QRect inkBox;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = box.left(); x <= box.right(); ++x) {
            differing += std::abs(row[x] - ground) * 8 > contrast;
            if (std::abs(row[x] - extreme) * 3 < contrast) {
                ++ink;
                inkBox |= QRect(x, y, 1, 1);
            }
        }
    }
    // Too few pixels to tell.
    constexpr int fewest = 40;
    // Measured: the ink of words in thin strokes spans a third of their box or more, an icon's spot
    // a twentieth.
    constexpr int spot = 6;
    return differing >= fewest && ink * 100 < differing * 15 &&
           spot * inkBox.width() * inkBox.height() < box.width() * box.height();
}

// Whether the mark is the rim of a filled shape far thicker than any stroke of text: the head and
// shoulders of an avatar, a dot of colour. Its middle is all one tone, apart from the ground; a
// glyph's middle holds strokes and counters. Small marks (a full stop) are left as they are.
// Returns the tone of that middle.
std::optional<int> solid(const QImage& grey, const QRect& box, int smallest) {
    if (std::min(box.width(), box.height()) < smallest) return std::nullopt;
    const int ground = groundAround(grey, box);
    // The middle of a disc, of a dome's box, of a square.
    const QRect middle(box.left() + box.width() * 3 / 10, box.top() + box.height() * 3 / 10,
                       std::max(1, box.width() * 2 / 5), std::max(1, box.height() * 2 / 5));
    int lowest = 255, highest = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = middle.left(); x <= middle.right(); ++x) {
            lowest = std::min<int>(lowest, row[x]);
            highest = std::max<int>(highest, row[x]);
        }
    }
    constexpr int flat = edgeStep / 2;
    if (highest - lowest > flat || std::min(std::abs(lowest - ground), std::abs(highest - ground)) <= edgeStep)
        return std::nullopt;
    return (lowest + highest) / 2;
}

// The share of what lies inside an outline, away from its rim, that its `count` commonest tones
// fill: ink and a bubble's or a panel's fill, a glyph's strokes and the ground, against a
// picture's shading.
double toneShare(const QImage& grey, const QRect& box, int count) {
    const QRect inner = box.adjusted(box.width() / 6, box.height() / 6, -box.width() / 6, -box.height() / 6);
    if (inner.width() < 3 || inner.height() < 3) return 1;
    std::array<int, 256> tones{};
    int all = 0;
    for (int y = inner.top(); y <= inner.bottom(); y += 2) {
        const uchar* row = grey.constScanLine(y);
        for (int x = inner.left(); x <= inner.right(); x += 2, ++all) ++tones[row[x]];
    }
    int fill = 0;
    for (int tone = 0; tone < count; ++tone) {
        const auto mode = std::ranges::max_element(tones) - tones.begin();
        for (auto t = std::max(0L, mode - 3); t <= std::min(255L, mode + 3); ++t) {
            fill += tones[std::size_t(t)];
            tones[std::size_t(t)] = 0;
        }
    }
    return double(fill) / all;
}

// Whether the mark is a button's frame (or a field's): far wider than tall, its edges all along its
// sides. A small frame's outline fills too much of its box to pass for empty, and it may be the
// tallest thing about, as in a row of buttons alone.
bool buttonFrame(const Mark& mark) {
    const QRect& box = mark.box;
    constexpr int lowest = 8;  // a bar or a dash
    if (box.width() < 2 * box.height() || box.height() < lowest) return false;
    constexpr int side = 3;
    const QRect inner = box.adjusted(side, side, -side, -side);
    int within = 0;
    for (const Run& run : mark.runs) {
        if (run.y < inner.top() || run.y > inner.bottom()) continue;
        within += std::max(0, std::min(run.x1, inner.right() + 1) - std::max(run.x0, inner.left()));
    }
    constexpr double stray = 0.05;
    return within < stray * mark.pixels;
}

// Whether a mark's own edges cross the middle of its box, as a large glyph's strokes do around its
// counters (the boxes of 明, marks of their own inside it); a frame's edges run along its sides,
// around what it holds.
bool strokesThroughMiddle(const Mark& mark) {
    const QRect& box = mark.box;
    const QRect middle = box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4);
    int within = 0;
    for (const Run& run : mark.runs) {
        if (run.y < middle.top() || run.y > middle.bottom()) continue;
        within += std::max(0, std::min(run.x1, middle.right() + 1) - std::max(run.x0, middle.left()));
    }
    // Measured: glyphs from a tenth of their edge pixels up, bubbles and avatars' rims none.
    constexpr double share = 0.05;
    return within > share * mark.pixels;
}

// Rules (thin long lines) and frames (large outlines, empty or around other marks: bubbles, panels,
// fields) are not text.
QList<QRect> textMarks(const QImage& grey, std::vector<Mark> marks, int m, QList<QRect>& frames) {
    std::vector<bool> text(marks.size(), true);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const QRect& box = marks[i].box;
        const bool rule = (box.height() <= 3 && box.width() > 3 * m) || (box.width() <= 3 && box.height() > 3 * m);
        if (rule || buttonFrame(marks[i])) {
            text[i] = false;
            continue;
        }
        if (box.height() <= 2 * m) continue;
        std::vector<std::size_t> inside;
        for (std::size_t j = 0; j < marks.size(); ++j) {
            const QRect& other = marks[j].box;
            if (other != box && box.contains(other.center()) && other.height() < box.height() / 2) inside.push_back(j);
        }
        constexpr double outlineDensity = 0.08;  // glyph edges fill far more of their box
        const bool hollow = marks[i].pixels < outlineDensity * box.width() * box.height();
        // A large glyph holds its counters: its strokes cross its middle (明), or the inner side of a
        // thick stroke rings close inside the outer (回); a frame holds text well within it.
        const bool nested = std::ranges::any_of(marks, [&](const Mark& other) {
            constexpr double close = 0.6;
            return other.box != box && box.contains(other.box) && other.box.height() >= close * box.height() &&
                   other.box.width() >= close * box.width();
        });
        // Glyphs touching in bold type make one wide mark of a line's height.
        const bool glyphShaped =
            (box.width() <= 2 * box.height() && box.height() <= 2 * box.width()) || box.height() <= 3 * m;
        // An outline about as wide as tall around more than two tones (a gradient, a photograph, a
        // figure on a shaded ground) is an avatar, empty or not; a glyph or a bubble holding a short
        // word has its ink and its ground.
        const bool squarish = 5 * std::abs(box.width() - box.height()) <= box.height();
        // Measured: ink and ground fill three fifths or more of a glyph or a bubble with text (the
        // rest anti-aliasing), a gradient avatar with its figure a half at most.
        const bool picture = squarish && toneShare(grey, box, 2) < 0.6;
        if (!picture && !hollow && (inside.empty() || (glyphShaped && (nested || strokesThroughMiddle(marks[i])))))
            continue;
        text[i] = false;
        frames.append(box);
        // A small round outline with marks only along its edge is a round picture, its outline
        // broken where its colours come close to the ground: those pieces are no text either; nor
        // are any of a picture's.
        if (!squarish) continue;
        // A bubble holds a short word on a fill covering half of it or more; a gradient a fifth.
        const bool shading = picture || toneShare(grey, box, 1) < 0.5;
        if (!shading && box.height() > 4 * m) continue;
        const QRect middle = box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4);
        const QRect reach = box.adjusted(-2, -2, 2, 2);
        std::vector<std::size_t> pieces;
        for (std::size_t j = 0; j < marks.size(); ++j) {
            if (j != i && (shading || marks[j].box.height() < box.height() / 2) &&
                (reach.contains(marks[j].box) || near(marks[i], marks[j]))) {
                pieces.push_back(j);
            }
        }
        if (shading || std::ranges::none_of(pieces, [&](std::size_t j) { return marks[j].box.intersects(middle); })) {
            for (const std::size_t j : pieces) text[j] = false;
        }
    }
    std::vector<Mark> result;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (text[i]) result.push_back(std::move(marks[i]));
    }
    return withoutPictures(std::move(result), m, frames);
}

struct Band {
    int top, bottom;  // bottom exclusive
    QList<QRect> boxes;
};

// Bands of nothing but flat strokes a row or two under the band above, within its width, are its
// underscores: under letters without descenders ("notes_final") an underscore stands apart below the
// baseline, and alone it would be too low for a line, the word read as two.
std::vector<Band> withUnderscores(std::vector<Band> list) {
    // Measured on Tk and GTK tables at 11–16 px: underscores 1–2 px thick, 1–2 empty rows under the
    // baseline of Latin letters 8–16 px high.
    constexpr int thickest = 2;
    const auto flat = [](const QRect& box) { return box.height() <= thickest && box.width() >= 3 * box.height(); };
    std::vector<Band> result;
    for (Band& band : list) {
        if (!result.empty()) {
            Band& above = result.back();
            const int gap = band.top - above.bottom;
            int left = INT_MAX, right = INT_MIN;
            for (const QRect& box : above.boxes) {
                left = std::min(left, box.left());
                right = std::max(right, box.right());
            }
            const bool under = std::ranges::all_of(
                band.boxes, [&](const QRect& box) { return flat(box) && box.left() > left && box.right() < right; });
            if (under && gap >= 0 && gap <= std::max(2, (above.bottom - above.top) / 4)) {
                above.bottom = band.bottom;
                above.boxes.append(band.boxes);
                continue;
            }
        }
        result.push_back(std::move(band));
    }
    return result;
}

// Marks grouped by the rows they cover: rows without marks separate bands, and so does a mark
// reaching only a little way into the band above (the next line's capitals under descenders, an
// icon's foot below a label); a mark within an earlier band's rows stays in it.
std::vector<Band> bands(QList<QRect> boxes) {
    std::ranges::sort(boxes, {}, &QRect::top);
    std::vector<Band> result;
    for (const QRect& box : boxes) {
        const auto within = std::ranges::find_if(
            result, [&](const Band& band) { return box.top() >= band.top && box.bottom() < band.bottom; });
        if (within != result.end()) {
            within->boxes.append(box);
            continue;
        }
        const int overlap = result.empty() ? 0 : result.back().bottom - box.top();
        if (overlap <= 0 || (overlap * 3 < box.height() && overlap * 3 < result.back().bottom - result.back().top)) {
            result.push_back({box.top(), box.bottom() + 1, {box}});
        } else {
            result.back().bottom = std::max(result.back().bottom, box.bottom() + 1);
            result.back().boxes.append(box);
        }
    }
    return withUnderscores(std::move(result));
}

// Two lines set so tight that a descender of one touches a glyph of the next (a terminal's rows,
// double-width Chinese taller than the Latin font's line): the touching glyphs make one mark across
// both lines, and the lines one band. A band far taller than the others whose marks, but for a few
// such bridges, fall into separate rows of line height is taken apart, the bridges cut between.
std::vector<Band> withTouchingLinesApart(std::vector<Band> list) {
    std::vector<int> heights;
    for (const Band& band : list) {
        if (band.boxes.size() >= 3) heights.push_back(band.bottom - band.top);
    }
    if (heights.size() < 3) return list;
    std::ranges::nth_element(heights, heights.begin() + long(heights.size() / 2));
    const int usual = heights[heights.size() / 2];
    std::vector<Band> result;
    for (Band& band : list) {
        QList<QRect> bridges, rest;
        for (const QRect& box : band.boxes) (10 * box.height() > 13 * usual ? bridges : rest).append(box);
        // A heading's glyphs are all tall; bridges are a few.
        const bool tall = 10 * (band.bottom - band.top) >= 17 * usual;
        std::vector<Band> lines;
        if (tall && 4 * bridges.size() <= band.boxes.size()) {
            for (Band& part : bands(rest)) {
                const int height = part.bottom - part.top;
                if (10 * height >= 7 * usual && 10 * height <= 14 * usual && part.boxes.size() >= 3)
                    lines.push_back(std::move(part));
            }
        }
        // Lines one under the other, as a terminal's rows; bridges of two glyphs each, not the
        // side of a bubble or a rule beside the lines, nor anything taller than two lines.
        bool rows = true;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const int gap = lines[i].top - lines[i - 1].bottom;
            rows = rows && gap >= 0 && 4 * gap <= usual;
        }
        const bool glyphPairs = std::ranges::all_of(
            bridges, [&](const QRect& box) { return 2 * box.width() >= usual && 10 * box.height() <= 22 * usual; });
        if (lines.size() < 2 || !rows || !glyphPairs) {
            result.push_back(std::move(band));
            continue;
        }
        // Where a mark goes: the line its middle row lies in, or between lines the nearer one's.
        std::vector<int> cuts;  // first row of each line but the first
        for (std::size_t i = 1; i < lines.size(); ++i) cuts.push_back((lines[i - 1].bottom + lines[i].top) / 2);
        for (Band& line : lines) line.boxes.clear();
        const auto lineAt = [&](int y) { return std::size_t(std::ranges::upper_bound(cuts, y) - cuts.begin()); };
        for (const QRect& box : rest) lines[lineAt(box.center().y())].boxes.append(box);
        for (const QRect& box : bridges) {
            int top = box.top();
            for (std::size_t i = lineAt(box.top()); i < lines.size() && top <= box.bottom(); ++i) {
                const int end = i < cuts.size() ? std::min(cuts[i], box.bottom() + 1) : box.bottom() + 1;
                if (end > top) lines[i].boxes.append(QRect(box.left(), top, box.width(), end - top));
                top = end;
            }
        }
        for (Band& line : lines) {
            if (line.boxes.isEmpty()) continue;
            QRect all;
            for (const QRect& box : line.boxes) all |= box;
            result.push_back({all.top(), all.bottom() + 1, std::move(line.boxes)});
        }
    }
    return result;
}

struct Span {
    int left, right;  // right exclusive
    int width() const { return right - left; }
};

// Whether a band has no mark in the span.
bool clear(const Band& band, Span span) {
    return std::ranges::none_of(band.boxes,
                                [&](const QRect& box) { return box.left() < span.right && box.right() >= span.left; });
}

// The widest span around x that the band has no mark in, within the span given.
std::optional<Span> clearAround(const Band& band, Span within, int x) {
    Span span = within;
    for (const QRect& box : band.boxes) {
        if (box.left() <= x && box.right() >= x) return std::nullopt;
        if (box.right() < x) span.left = std::max(span.left, box.right() + 1);
        if (box.left() > x) span.right = std::min(span.right, box.left());
    }
    return span;
}

bool marksOnBothSides(const Band& band, int x) {
    const bool left = std::ranges::any_of(band.boxes, [&](const QRect& box) { return box.right() < x; });
    const bool right = std::ranges::any_of(band.boxes, [&](const QRect& box) { return box.left() > x; });
    return left && right;
}

// The wide gaps between a band's marks.
std::vector<Span> gaps(const Band& band, int minimum) {
    QList<QRect> boxes = band.boxes;
    std::ranges::sort(boxes, {}, &QRect::left);
    std::vector<Span> result;
    int reach = boxes.front().right() + 1;
    for (const QRect& box : boxes) {
        if (box.left() - reach >= minimum) result.push_back({reach, box.left()});
        reach = std::max(reach, box.right() + 1);
    }
    return result;
}

struct Columns {
    int first, last;  // bands of the block
    int gutter;       // x of the cut
};

// The topmost run of bands that an empty gutter runs down through, with at least two of them
// having marks on both sides.
std::optional<Columns> columnBlock(const std::vector<Band>& list) {
    for (int i = 0; i < int(list.size()); ++i) {
        const int height = list[i].bottom - list[i].top;
        const int minimum = std::max(12, 3 * height / 2);
        for (const Span gap : gaps(list[i], minimum)) {
            Span gutter = gap;
            int first = i, last = i;
            const auto extend = [&](int j) {
                const int centre = (gutter.left + gutter.right) / 2;
                const auto span = clearAround(list[j], gutter, centre);
                if (!span || span->width() < minimum / 2) return false;
                gutter = *span;
                return true;
            };
            while (first > 0 && extend(first - 1)) --first;
            while (last + 1 < int(list.size()) && extend(last + 1)) ++last;
            const int centre = (gutter.left + gutter.right) / 2;
            int sides = 0;
            for (int j = first; j <= last; ++j) sides += marksOnBothSides(list[j], centre);
            if (sides >= 2 && std::all_of(list.begin() + first, list.begin() + last + 1,
                                          [&](const Band& band) { return clear(band, gutter); })) {
                return Columns{first, last, centre};
            }
        }
    }
    return std::nullopt;
}

// Whether the marks of a band lie scattered over rows far lower than text: specks of a picture's
// outline, not a line of dots or dashes.
bool scatteredSpecks(const Band& band, int m) {
    if (band.boxes.size() < 2 || 2 * (band.bottom - band.top) >= m) return false;
    const auto [low, high] = std::ranges::minmax(band.boxes, {}, [](const QRect& box) { return box.center().y(); });
    return high.center().y() - low.center().y() > 1;
}

void readLines(const QList<QRect>& boxes, int m, QList<InkLine>& lines) {
    const std::vector<Band> list = withTouchingLinesApart(bands(boxes));
    const auto block = columnBlock(list);
    if (!block) {
        // Specks alone on their rows are no line of text.
        constexpr int smallest = 5;
        for (const Band& band : list) {
            if (scatteredSpecks(band, m)) continue;
            QRect line;
            for (const QRect& box : band.boxes) line |= box;
            if (line.height() >= smallest && line.width() >= smallest) lines.append({line, band.boxes});
        }
        return;
    }
    const auto marksOf = [&](int from, int to, auto keep) {
        QList<QRect> result;
        for (int j = from; j < to; ++j) {
            for (const QRect& box : list[j].boxes) {
                if (keep(box)) result.append(box);
            }
        }
        return result;
    };
    const auto any = [](const QRect&) { return true; };
    readLines(marksOf(0, block->first, any), m, lines);
    readLines(
        marksOf(block->first, block->last + 1, [&](const QRect& box) { return box.center().x() < block->gutter; }), m,
        lines);
    readLines(
        marksOf(block->first, block->last + 1, [&](const QRect& box) { return box.center().x() >= block->gutter; }), m,
        lines);
    readLines(marksOf(block->last + 1, int(list.size()), any), m, lines);
}

bool isEdge(const QImage& grey, int x, int y) {
    const uchar* line = grey.constScanLine(y);
    const int right = x + 1 < grey.width() ? line[x + 1] : line[x];
    const int below = y + 1 < grey.height() ? grey.constScanLine(y + 1)[x] : line[x];
    return std::abs(line[x] - right) > edgeStep || std::abs(line[x] - below) > edgeStep;
}

// The slack by which a frame may reach beyond a line's rows and still be one of its characters
// (the outer box of 回).
int enclosureSlack(const QRect& line) { return std::max(2, line.height() / 8); }

// Takes into the line the frames that stand in its rows beside or around its marks: an enclosing
// character (the outer box of 回 or 国 in thin strokes) is a frame around its inside, but one no
// taller than the line it stands in. A bubble, field or avatar reaches well above and below the
// text it holds or stands beside.
void withEnclosures(InkLine& line, const QList<QRect>& frames) {
    const int h = line.box.height();
    const int slack = enclosureSlack(line.box);
    for (const QRect& frame : frames) {
        const int gap = std::max(frame.left() - line.box.right(), line.box.left() - frame.right());
        if (frame.top() >= line.box.top() - slack && frame.bottom() <= line.box.bottom() + slack &&
            2 * frame.height() >= h && gap <= h) {
            line.marks.append(frame);
            line.box |= frame;
        }
    }
}

// A line holding marks inside a frame taller than itself and marks outside it: the frame (an
// avatar, a bubble) parts them. The large initial on a sender's avatar and the sender's name beside
// it share their rows, but read as one line the picture's letter would lead the name. Each side
// is a line of its own, left first; a mark across the frame's side keeps the line whole.
QList<InkLine> apartAtFrames(const InkLine& line, const QList<QRect>& frames) {
    const int slack = enclosureSlack(line.box);
    for (const QRect& frame : frames) {
        if (frame.top() >= line.box.top() - slack && frame.bottom() <= line.box.bottom() + slack) continue;
        InkLine inside, outside;
        bool across = false;
        for (const QRect& mark : line.marks) {
            if (frame.contains(mark)) {
                inside.marks.append(mark);
                inside.box |= mark;
            } else if (frame.intersects(mark)) {
                across = true;
            } else {
                outside.marks.append(mark);
                outside.box |= mark;
            }
        }
        if (across || inside.marks.isEmpty() || outside.marks.isEmpty()) continue;
        QList<InkLine> parts;
        for (InkLine* part : {&inside, &outside}) parts.append(apartAtFrames(*part, frames));
        std::ranges::sort(parts, {}, [](const InkLine& part) { return part.box.left(); });
        return parts;
    }
    return {line};
}

// Leaves out of a line the specks far beyond its other marks, which only stretch its box: a bit of
// a faint outline (a round avatar's rim) in the line's rows. A full stop stands close to its word.
// So do thin upright bars far from the text and standing off its rows, above or below them, what a
// button's faint side leaves where its tone is just different enough: a "|" spans the text's rows.
void dropStraySpecks(InkLine& line) {
    constexpr int speck = 2;
    constexpr int thin = 3;
    const auto isSpeck = [](const QRect& box) { return box.width() <= speck && box.height() <= speck; };
    const auto isBar = [](const QRect& box) { return box.width() <= thin && box.height() > speck; };
    if (std::ranges::all_of(line.marks, isSpeck)) return;
    const int far = line.box.height();
    const auto distance = [](const QRect& a, const QRect& b) {
        return std::max(a.left() - b.right(), b.left() - a.right());
    };
    int textTop = line.box.bottom(), textBottom = line.box.top();
    for (const QRect& box : line.marks) {
        if (isSpeck(box) || isBar(box)) continue;
        textTop = std::min(textTop, box.top());
        textBottom = std::max(textBottom, box.bottom());
    }
    const int off = far / 5;
    const auto stray = [&](const QRect& box) {
        if (isSpeck(box))
            return std::ranges::none_of(
                line.marks, [&](const QRect& other) { return other != box && distance(other, box) <= far; });
        const bool sticksOut = box.top() < textTop - off || box.bottom() > textBottom + off;
        const bool stopsShort = box.top() > textTop + off || box.bottom() < textBottom - off;
        return isBar(box) && textTop <= textBottom && sticksOut && stopsShort &&
               std::ranges::none_of(line.marks, [&](const QRect& other) {
                   return !isBar(other) && !isSpeck(other) && distance(other, box) <= far;
               });
    };
    if (!std::ranges::any_of(line.marks, stray)) return;
    QList<QRect> kept;
    for (const QRect& box : line.marks) {
        if (!stray(box)) kept.append(box);
    }
    line.marks = kept;
    line.box = {};
    for (const QRect& box : kept) line.box |= box;
}

}  // namespace

QList<QRect> pieces(const QImage& grey, const QRect& line, int longest) {
    const int h = line.height();
    const int widest = longest * h;
    if (line.width() <= widest) return {line};
    std::vector<bool> ink(size_t(line.width()));
    for (int x = 0; x < line.width(); ++x) {
        for (int y = line.top(); y <= line.bottom() && !ink[size_t(x)]; ++y)
            ink[size_t(x)] = isEdge(grey, line.left() + x, y);
    }
    // Gaps between words, not between the letters of one.
    const int wordGap = std::max(4, h / 3);
    QList<QRect> result;
    int start = 0;
    int cut = -1;  // middle of the last word gap since start
    for (int x = 0, emptyFrom = -1; x <= line.width(); ++x) {
        const bool empty = x < line.width() && !ink[size_t(x)];
        if (empty && emptyFrom < 0) emptyFrom = x;
        if (!empty && emptyFrom >= 0) {
            if (x - emptyFrom >= wordGap && emptyFrom > start) cut = (emptyFrom + x) / 2;
            emptyFrom = -1;
        }
        // A cut leaves more than two squares of the line: a mark alone in its image is read as
        // anything (a 。 as 虽).
        if (x - start > widest && cut > start && line.width() - cut > 2 * h) {
            result.append(QRect(line.left() + start, line.top(), cut - start, h));
            start = cut;
            cut = -1;
        }
    }
    result.append(QRect(line.left() + start, line.top(), line.width() - start, h));
    return result;
}

QList<QRect> findLines(const QImage& grey) {
    QList<QRect> boxes;
    for (const InkLine& line : findInkLines(grey)) boxes.append(line.box);
    return boxes;
}

QList<InkLine> findInkLines(const QImage& grey) {
    QList<InkLine> lines;
    std::vector<Mark> marks = components(grey);
    const int m = medianHeight(grey, marks);
    marks = withoutFrameLines(grey, std::move(marks), m);
    // Pictures, and with them what lies on them (an avatar's initial) and the bits of their rim that
    // broke off where their tone neared the ground's.
    QList<QRect> solids;
    std::erase_if(marks, [&](const Mark& mark) {
        if (!shaded(grey, mark.box)) return false;
        const QRect& box = mark.box;
        if (4 * box.width() >= 3 * box.height() && 4 * box.height() >= 3 * box.width())
            solids.append(box.adjusted(-2, -2, 2, 2));
        return true;
    });
    // Filled shapes that are a picture's: one lying on another picture (a figure on an avatar), or
    // one of a figure's head and shoulders, stacked close. A filled symbol of text (● ■) stands on
    // the ground alone.
    // Larger than the full stop of large text; a figure's shoulders, cut off by a small avatar's
    // edge, may be lower, and count only stacked under a head of full size.
    constexpr int smallest = 14;
    constexpr int smallestPart = 8;
    struct Filled {
        QRect box;
        bool full;
    };
    std::vector<Filled> filled;
    for (const Mark& mark : marks) {
        const std::optional<int> tone = solid(grey, mark.box, smallestPart);
        if (!tone) continue;
        const bool full = std::min(mark.box.width(), mark.box.height()) >= smallest;
        // A glyph's counter looks the same from inside: ink around the ground's tone. What holds
        // it tells: around a counter lies that same ground again.
        const Mark* holder = nullptr;
        for (const Mark& other : marks) {
            if (other.box != mark.box && other.box.contains(mark.box) && (!holder || holder->box.contains(other.box)))
                holder = &other;
        }
        if (!holder) {
            filled.push_back({mark.box, full});
        } else if (full && std::abs(groundAround(grey, holder->box) - *tone) > edgeStep) {
            solids.append(mark.box.adjusted(-2, -2, 2, 2));
        }
    }
    for (const auto& [box, full] : filled) {
        for (const auto& [other, otherFull] : filled) {
            const int gap = std::max(other.top() - box.bottom(), box.top() - other.bottom());
            if (other == box || !(full || otherFull) || other.left() > box.right() || box.left() > other.right() ||
                gap < 0 || 4 * gap > std::min(box.height(), other.height()))
                continue;
            // The picture reaches a little beyond its figure: bits of its rim go too.
            const QRect figure = box | other;
            const int rim = 3 * std::max(figure.width(), figure.height()) / 10;
            solids.append(figure.adjusted(-rim, -rim, rim, rim));
        }
    }
    std::erase_if(marks, [&](const Mark& mark) {
        return std::ranges::any_of(solids, [&](const QRect& s) { return s.contains(mark.box); });
    });
    QList<QRect> frames;
    const QList<QRect> text = textMarks(grey, std::move(marks), m, frames);
    if (!text.isEmpty()) readLines(text, m, lines);
    for (InkLine& line : lines) dropStraySpecks(line);
    QList<InkLine> parted;
    for (const InkLine& line : std::as_const(lines)) parted.append(apartAtFrames(line, frames));
    lines = std::move(parted);
    // Shapes in a photo are judged before frames join them: an avatar just beside the photo, as
    // tall as the shapes in its rows, would pass for a character they enclose.
    erase_if(lines, [&](const InkLine& line) { return photoLike(grey, line.box); });
    for (InkLine& line : lines) withEnclosures(line, frames);
    erase_if(lines, [&](const InkLine& line) { return photoLike(grey, line.box); });
    return lines;
}

}  // namespace TextLineFinder
