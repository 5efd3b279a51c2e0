#pragma once

#include "Platform/Recognition/ChineseCharacters.h"
#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/LinePiece.h"
#include "Platform/Recognition/LineSymbol.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <ostream>
#include <vector>

// Lines drawn as the recogniser cuts them out (dark text on white, on a margin) and readings of
// them as an engine gives them, for testing the correction steps one at a time.
namespace StepFixture {

struct Style {
    int pixelSize = 16;
    QString latin = QStringLiteral("DejaVu Sans");
    QString chinese = QStringLiteral("Noto Sans CJK SC");
    bool smooth = true;
    QFont::HintingPreference hinting = QFont::PreferDefaultHinting;
    // The ink's grey; the recogniser stretches a line's contrast, so a line of bitmaps comes as black.
    int ink = 20;
};

struct Drawn {
    QImage image;
    std::vector<LineSymbol> symbols;  // each character read right, boxed by its ink
};

inline QRect inkBox(const QImage& image) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] < GlyphComparison::inkLevel) ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

inline QFont fontOf(const QString& family, const Style& style) {
    QFont font(family);
    font.setPixelSize(style.pixelSize);
    font.setStyleStrategy(style.smooth ? QFont::PreferAntialias : QFont::NoAntialias);
    font.setHintingPreference(style.hinting);
    return font;
}

// The text drawn in one line, each character in the Latin font when it has it, else in the Chinese
// one (one family a font: Qt keeps the fallback it finds for a family list under its first family,
// which would change how the recogniser's references in that family are drawn), each character's
// box the ink it drew (its whole cell where it drew none, as a space).
inline Drawn draw(const QString& text, const Style& style = {}) {
    const QFont latin = fontOf(style.latin, style), chinese = fontOf(style.chinese, style);
    const QRawFont latinGlyphs = QRawFont::fromFont(latin);
    std::vector<std::pair<QFont, qreal>> placed;  // each character's font and pen position
    qreal x = 0;
    for (const QChar c : text) {
        const QFont& font = latinGlyphs.supportsCharacter(c) ? latin : chinese;
        placed.emplace_back(font, x);
        x += QFontMetricsF(font).horizontalAdvance(c);
    }
    const QSize canvas(int(x) + 4 * style.pixelSize, 3 * style.pixelSize);
    const QPointF origin(2 * style.pixelSize, 2 * style.pixelSize);
    const auto drawn = [&](qsizetype from, qsizetype to) {
        QImage image(canvas, QImage::Format_Grayscale8);
        image.fill(255);
        QPainter painter(&image);
        painter.setPen(QColor(style.ink, style.ink, style.ink));
        for (qsizetype i = from; i < to; ++i) {
            painter.setFont(placed[size_t(i)].first);
            painter.drawText(origin + QPointF(placed[size_t(i)].second, 0), QString(text[i]));
        }
        return image;
    };
    const QImage whole = drawn(0, text.size());
    const QRect ink = inkBox(whole);
    // As the recogniser cuts a line out: its ink on a margin of a quarter of its height, 4 px at least.
    const int margin = std::max(4, ink.height() / 4);
    const QRect cut = ink.adjusted(-margin, -margin, margin, margin);
    Drawn line{whole.copy(cut), {}};
    bool space = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u' ') {
            space = true;
            continue;
        }
        QRect box = inkBox(drawn(i, i + 1));
        if (box.isEmpty()) {
            const int left = int(origin.x() + placed[size_t(i)].second);
            box =
                QRect(left, ink.top(), QFontMetrics(placed[size_t(i)].first).horizontalAdvance(text[i]), ink.height());
        }
        line.symbols.push_back({QString(text[i]), box.translated(-cut.topLeft()), space, 96});
        space = false;
    }
    return line;
}

// A reading of the drawn line, written character by character against what was drawn (spaces left
// out): each character is read from the next drawn one's box; "[..]" reads several from one box,
// splitting it evenly; "{..}" reads several from one box, each the whole box (one mark read
// twice); "_" reads nothing from it; "+" stretches the reading before over it; "(.)" reads a
// character from the gap between two drawn ones, or past the last. Misread characters get the
// confidence given.
inline std::vector<LineSymbol> reading(const Drawn& line, const QString& read, float misreadConfidence = 96) {
    std::vector<LineSymbol> symbols;
    size_t next = 0;
    const auto add = [&](const QString& text, const QRect& box, bool spaceBefore, const QString& drawn) {
        symbols.push_back({text, box, spaceBefore, text == drawn ? 96.0f : misreadConfidence});
    };
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (read[i] == u'(') {
            const qsizetype end = read.indexOf(u')', i);
            const QRect before = next > 0 ? line.symbols[next - 1].box : QRect(0, 0, 1, line.image.height());
            const int left = before.right() + 1;
            const int right = next < line.symbols.size() ? std::max(left, line.symbols[next].box.left() - 1)
                                                         : std::min(line.image.width() - 1, left + 3);
            add(read.mid(i + 1, end - i - 1), QRect(QPoint(left, before.top()), QPoint(right, before.bottom())), false,
                {});
            i = end;
            continue;
        }
        if (next >= line.symbols.size()) break;
        const LineSymbol& drawn = line.symbols[next++];
        if (read[i] == u'_') continue;
        if (read[i] == u'+') {
            if (!symbols.empty()) symbols.back().box |= drawn.box;
            continue;
        }
        QStringList parts{QString(read[i])};
        bool whole = false;
        if (read[i] == u'[' || read[i] == u'{') {
            whole = read[i] == u'{';
            const qsizetype end = read.indexOf(whole ? u'}' : u']', i);
            parts.clear();
            for (const QChar c : read.mid(i + 1, end - i - 1)) parts.append(QString(c));
            i = end;
        }
        const int width = drawn.box.width();
        for (qsizetype k = 0; k < parts.size(); ++k) {
            const int left = whole ? drawn.box.left() : drawn.box.left() + int(width * k / parts.size());
            const int right = whole ? drawn.box.right() : drawn.box.left() + int(width * (k + 1) / parts.size()) - 1;
            const QRect box(QPoint(left, drawn.box.top()), QPoint(std::max(left, right), drawn.box.bottom()));
            add(parts[k], box, k == 0 && drawn.spaceBefore, drawn.text);
        }
    }
    return symbols;
}

inline QString textOf(const std::vector<LineSymbol>& symbols) {
    QString text;
    for (const LineSymbol& s : symbols) text += s.text;
    return text;
}

// The piece as the recogniser gives it to the steps, without an engine: no second readings, the
// words and missing characters given.
inline LinePiece pieceOf(const Drawn& line, const std::vector<LineSymbol>& symbols, const QString& missing = {},
                         const QStringList& words = {}) {
    return {.image = line.image,
            .fonts = ChineseCharacters::fontsOf(symbols, line.image),
            .missing = missing,
            .isWord = [words](const QString& word) { return words.contains(word); }};
}

// One row of a step's table: the text drawn, how it was read, what the step makes of that.
struct Row {
    const char* what;
    QString drawn;
    QString read;
    QString mended;
    Style style = {};
    float misreadConfidence = 96;  // the engine's, for the characters it misread
};

inline std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.what << " (" << row.drawn.toStdString() << " at " << row.style.pixelSize << " px)";
}

using Step = void (*)(std::vector<LineSymbol>& symbols, const LinePiece& piece);

// Each row's reading through the step gives what the row says (spaces aside).
inline void expectRows(Step step, const std::vector<Row>& rows, const QString& missing = {},
                       const QStringList& words = {}) {
    for (const Row& row : rows) {
        const Drawn line = draw(row.drawn, row.style);
        std::vector<LineSymbol> symbols = reading(line, row.read, row.misreadConfidence);
        step(symbols, pieceOf(line, symbols, missing, words));
        EXPECT_EQ(textOf(symbols).toStdString(), QString(row.mended).remove(u' ').toStdString()) << row;
    }
}

// A step's table: its rows, and the words and missing characters its piece is given.
struct Table {
    Table(Step step, std::vector<Row> rows, QString missing = {}, QStringList words = {})
        : step(step), rows(std::move(rows)), missing(std::move(missing)), words(std::move(words)) {}
    Step step;
    std::vector<Row> rows;
    QString missing;
    QStringList words;
};

// Every step's table, for the test of the whole chain.
inline std::vector<Table (*)()>& tables() {
    static std::vector<Table (*)()> all;
    return all;
}

struct Registered {
    explicit Registered(Table (*table)()) { tables().push_back(table); }
};

inline void expectTable(const Table& table) { expectRows(table.step, table.rows, table.missing, table.words); }

}  // namespace StepFixture

// A test of one step by its table, the table also kept for the test of the whole chain.
#define STEP_TABLE(Suite, Name)                                                                \
    static StepFixture::Table Suite##_##Name##_table();                                        \
    static const StepFixture::Registered Suite##_##Name##_registered{&Suite##_##Name##_table}; \
    TEST(Suite, Name) { StepFixture::expectTable(Suite##_##Name##_table()); }                  \
    static StepFixture::Table Suite##_##Name##_table()
