/*
 * Works out where a text breaks into lines and how large a box they need. The text is cut into
 * paragraphs, each is wrapped if a maximum width is given, and the widest line and the number of
 * lines then set the box. Font, metrics and layout share one measuring device, so wrapping and
 * measured widths agree. Nearly all lengths scale with the font size `s`.
 */
#include "Engine/TextBoxLayout.h"

#include "Engine/AnnotationFonts.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace TextBoxLayout {
namespace {

// Splits at line feeds, keeping empty pieces; a line feed right after a carriage return belongs to
// the "\r\n" character and splits nothing.
QStringList paragraphs(const QString& text) {
    QStringList result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) {
            result.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // Added even when empty: "a\n" gives two pieces and an empty text gives one, so the box is
    // always at least one line high.
    result.append(text.mid(start));
    return result;
}

}  // namespace

MeasuredTextBox measure(QPointF origin, const QString& text, std::optional<double> maxWidth, double fontSize,
                        bool isBold, bool showBackground) {
    // std::max would pass a NaN size through to the font and every length below.
    const double s = std::isnan(fontSize) ? 10.0 : std::max(fontSize, 10.0);
    const QPaintDevice& device = AnnotationFonts::measuringDevice();
    const QFont font = AnnotationFonts::font(
        isBold ? AnnotationTypeface::pingFangSemibold : AnnotationTypeface::pingFangRegular, s, device);
    const QFontMetricsF metrics(font, &device);

    // Horizontal and vertical padding on each side. At size 20 with a background, `h` is max(10,
    // 12) = 12 and `v` is max(6, 8) = 8.
    const double h = showBackground ? std::max(0.5 * s, 12.0) : 6.0;
    const double v = showBackground ? std::max(0.3 * s, 8.0) : 4.0;
    const double lineHeight = 1.32 * s;
    // The padding comes off the maximum first, but the wrap width never drops below 2.5 font
    // sizes: at size 20 and `h` 12, a maximum of 200 wraps at 176, one of 60 at 50 and not 36.
    const std::optional<double> wrapWidth =
        maxWidth ? std::optional(std::max(2.5 * s, *maxWidth - 2 * h)) : std::nullopt;

    QStringList lines;
    double widest = 0;
    const auto addLine = [&](const QString& line) {
        lines.append(line);
        widest = std::max(widest, metrics.horizontalAdvance(line));
    };
    for (const QString& paragraph : paragraphs(text)) {
        if (paragraph.isEmpty()) {
            lines.append(QString());
        } else if (!wrapWidth) {
            addLine(paragraph);
        } else {
            QTextLayout layout(paragraph, font, &device);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // Too narrow for a single glyph, a line still takes one: measuring always ends.
                line.setLineWidth(*wrapWidth);
                addLine(paragraph.mid(line.textStart(), line.textLength()));
            }
            layout.endLayout();
        }
    }

    const double contentWidth = wrapWidth ? std::max(1.2 * s, std::min(std::max(widest, 2 * s), *wrapWidth))
                                          : std::max(widest, 1.2 * s);
    // A given maximum also acts as a minimum, so short text still fills it. The box can exceed it
    // when the wrap width was raised: with the maximum of 60 above and a full line of 50, it is 24
    // + 50 = 74 wide.
    const double boxWidth = maxWidth ? std::max(2 * h + contentWidth, *maxWidth) : 2 * h + contentWidth;
    const double contentHeight = lineHeight * lines.size();
    const double boxHeight = 2 * v + contentHeight;
    const double cornerRadius = showBackground ? std::min(0.28 * std::min(boxWidth, boxHeight), 14.0) : 4.0;
    return {QRectF(origin.x(), origin.y(), boxWidth, boxHeight), QSizeF(h, v), QSizeF(contentWidth, contentHeight),
            cornerRadius, lines, lineHeight};
}

}  // namespace TextBoxLayout
