#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/GlyphPainter.h"
#include "Platform/Recognition/ScreenFonts.h"

#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace {

// Qt's own drawing of the text, on this thread.
QImage drawnAsText(const QString& glyph, const QFont& font, int pixelSize) {
    const GlyphPainter::DrawingHere here;
    return GlyphPainter::drawn(glyph, font, pixelSize);
}

struct Style {
    const char* name;
    QFont::StyleStrategy strategy;
    QFont::HintingPreference hinting;
};
constexpr Style styles[] = {{"smooth", QFont::PreferDefault, QFont::PreferDefaultHinting},
                            {"sharp", QFont::NoAntialias, QFont::PreferDefaultHinting},
                            {"sharp, full hinting", QFont::NoAntialias, QFont::PreferFullHinting}};

}  // namespace

// Every font, style and size the comparisons draw with gives Qt's text drawing pixel for pixel (the
// glyph placed as the text layout places it: a 64th of a pixel off moves a smooth glyph's grey), also
// for what is drawn as text: a glyph the font lacks, two letters.
TEST(GlyphPainterTest, DrawsAsQtDrawsTheTextPixelForPixel) {
    QList<std::pair<QFont, QString>> fonts;
    for (const ScreenFonts::ChineseFont& font : ScreenFonts::chinese()) {
        fonts.append({font.simplified, QStringLiteral("一剪編A")});
        fonts.append({font.traditional, QStringLiteral("體")});
    }
    for (const QFont& font : ScreenFonts::latin()) fonts.append({font, QStringLiteral("fl0%\u4E00")});
    for (const QFont& font : ScreenFonts::symbols()) fonts.append({font, QStringLiteral("@⌘")});
    ASSERT_FALSE(fonts.isEmpty());
    for (const auto& [screenFont, glyphs] : fonts) {
        QStringList each = glyphs.split(QString(), Qt::SkipEmptyParts);
        each.append(QStringLiteral("fi"));
        for (const Style& style : styles) {
            QFont font = screenFont;
            font.setStyleStrategy(style.strategy);
            font.setHintingPreference(style.hinting);
            for (int size = GlyphComparison::smallestSize; size <= GlyphComparison::largestSize; ++size) {
                for (const QString& glyph : each) {
                    ASSERT_EQ(GlyphPainter::drawn(glyph, font, size), drawnAsText(glyph, font, size))
                        << font.family().toStdString() << ", " << style.name << ", " << size << " px, "
                        << glyph.toStdString();
                }
            }
        }
    }
}

// Readers on several threads at once each get their own glyph, drawn as on one thread.
TEST(GlyphPainterTest, ThreadsDrawingAtOnceGetTheirOwnGlyphs) {
    const QFont font = ScreenFonts::chinese().value(0).simplified;
    const QString glyphs = QStringLiteral("无法保存文件磁盘已满");
    std::vector<std::future<std::vector<QImage>>> readers;
    for (int t = 0; t < 4; ++t) {
        readers.push_back(std::async(std::launch::async, [&, t] {
            std::vector<QImage> drawn;
            for (int i = 0; i < glyphs.size(); ++i)
                drawn.push_back(GlyphPainter::drawn(glyphs.sliced(i, 1), font, 12 + t));
            return drawn;
        }));
    }
    for (int t = 0; t < 4; ++t) {
        const std::vector<QImage> drawn = readers[size_t(t)].get();
        for (int i = 0; i < glyphs.size(); ++i) {
            EXPECT_EQ(drawn[size_t(i)], drawnAsText(glyphs.sliced(i, 1), font, 12 + t)) << t << ", " << i;
        }
    }
}
