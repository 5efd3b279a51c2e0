#include "Platform/Recognition/GlyphComparison.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The text drawn black on white in the middle of an image of the size.
QImage lineWith(const QString& text, const QFont& font, QSize size) {
    QImage line(size, QImage::Format_Grayscale8);
    line.fill(255);
    QPainter painter(&line);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(line.rect(), Qt::AlignCenter, text);
    return line;
}

}  // namespace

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
        const QImage line = lineWith(QStringLiteral("剪"), font, {48, 32});
        const GlyphComparison::Mark mark = GlyphComparison::inkIn(line, line.rect());
        const QString nearest = GlyphComparison::nearestGlyphs(mark, glyphs, font, 6);
        EXPECT_TRUE(nearest.contains(u'剪')) << c.name << ": " << nearest.toStdString();
    }
}

// Text drawn sharp from a font's outlines (antialiasing turned off) is no bitmap of another font: at a
// few pixels a sharp 0 is AR PL UMing's bitmap O brought to another width.
TEST(GlyphComparisonTest, TakesNoSharpOutlineForAnotherFontsBitmap) {
    const struct {
        const char* family;
        int pixelSize;
        QFont::HintingPreference hinting;
    } cases[] = {{"DejaVu Sans", 11, QFont::PreferNoHinting},
                 {"DejaVu Sans", 14, QFont::PreferDefaultHinting},
                 {"WenQuanYi Micro Hei", 11, QFont::PreferDefaultHinting}};
    for (const auto& c : cases) {
        QFont font(QString::fromLatin1(c.family));
        font.setStyleStrategy(QFont::NoAntialias);
        font.setHintingPreference(c.hinting);
        font.setPixelSize(c.pixelSize);
        const QImage line = lineWith(QStringLiteral("0"), font, {c.pixelSize * 3, c.pixelSize * 2});
        const GlyphComparison::Mark mark = GlyphComparison::inkIn(line, line.rect());
        EXPECT_NE(GlyphComparison::drawnFromBitmaps(line, mark, QStringLiteral("0O")), u'O')
            << c.family << " at " << c.pixelSize << " px";
    }
}
