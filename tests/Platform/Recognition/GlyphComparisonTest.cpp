#include "Platform/Recognition/GlyphComparison.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

// A mark keeps the glyph it was drawn from among the nearest few of thousands of glyphs, from a
// font drawn smooth or sharp (one bit a pixel: a font without smoothing, or its bitmaps at small
// sizes).
TEST(GlyphComparisonTest, KeepsTheGlyphAMarkWasDrawnFromAmongTheNearest) {
    QString glyphs;
    for (char16_t c = u'\u4E00'; c < u'\u5E00'; ++c) glyphs.append(QChar(c));
    const struct {
        const char* name;
        QFont::StyleStrategy strategy;
    } cases[] = {{"smooth", QFont::PreferDefault}, {"sharp", QFont::NoAntialias}};
    for (const auto& c : cases) {
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setStyleStrategy(c.strategy);
        font.setPixelSize(20);
        QImage line(48, 32, QImage::Format_Grayscale8);
        line.fill(255);
        QPainter painter(&line);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(line.rect(), Qt::AlignCenter, QStringLiteral("剪"));
        painter.end();
        const GlyphComparison::Mark mark = GlyphComparison::inkIn(line, line.rect());
        const QString nearest = GlyphComparison::nearestGlyphs(mark, glyphs, font, 6);
        EXPECT_TRUE(nearest.contains(u'剪')) << c.name << ": " << nearest.toStdString();
    }
}
