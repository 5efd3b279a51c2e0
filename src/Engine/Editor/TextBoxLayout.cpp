#include "Engine/Editor/TextBoxLayout.h"

#include "Engine/Editor/AnnotationFonts.h"

#include <QFontMetricsF>
#include <QHash>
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
    result.append(text.mid(start));
    return result;
}

// Everything a measurement depends on besides the origin (the size after its minimum).
struct Inputs {
    QString text;
    std::optional<double> maxWidth;
    double size;
    bool isBold;
    bool showBackground;

    friend bool operator==(const Inputs&, const Inputs&) = default;
};

size_t qHash(const Inputs& inputs, size_t seed) {
    return qHashMulti(seed, inputs.text, inputs.maxWidth.has_value(), inputs.maxWidth.value_or(0), inputs.size,
                      inputs.isBold, inputs.showBackground);
}

MeasuredTextBox measureAtZero(const QString& text, std::optional<double> maxWidth, double s, bool isBold,
                              bool showBackground) {
    const QPaintDevice& device = AnnotationFonts::measuringDevice();
    const QFont font = AnnotationFonts::font(
        isBold ? AnnotationTypeface::pingFangSemibold : AnnotationTypeface::pingFangRegular, s, device);
    const QFontMetricsF metrics(font, &device);

    const double h = showBackground ? std::max(0.5 * s, 12.0) : 6.0;
    const double v = showBackground ? std::max(0.3 * s, 8.0) : 4.0;
    const double lineHeight = 1.32 * s;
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

    const double contentWidth =
        wrapWidth ? std::max(1.2 * s, std::min(std::max(widest, 2 * s), *wrapWidth)) : std::max(widest, 1.2 * s);
    const double boxWidth = maxWidth ? std::max(2 * h + contentWidth, *maxWidth) : 2 * h + contentWidth;
    const double contentHeight = lineHeight * lines.size();
    const double boxHeight = 2 * v + contentHeight;
    const double cornerRadius = showBackground ? std::min(0.28 * std::min(boxWidth, boxHeight), 14.0) : 4.0;
    return {QRectF(0, 0, boxWidth, boxHeight),
            QSizeF(h, v),
            QSizeF(contentWidth, contentHeight),
            cornerRadius,
            lines,
            lineHeight};
}

}  // namespace

MeasuredTextBox measure(QPointF origin, const QString& text, std::optional<double> maxWidth, double fontSize,
                        bool isBold, bool showBackground) {
    // std::max would pass a NaN size through to the font and every length below.
    const double s = std::isnan(fontSize) ? 10.0 : std::max(fontSize, 10.0);
    // Hit testing and drawing measure the same boxes on every pointer move and frame; text shaping
    // is the costly part, so results are kept per thread, keyed on every input but the origin.
    thread_local QHash<Inputs, MeasuredTextBox> measured;
    constexpr qsizetype cacheLimit = 1024;
    Inputs inputs{text, maxWidth, s, isBold, showBackground};
    auto found = measured.constFind(inputs);
    if (found == measured.constEnd()) {
        if (measured.size() >= cacheLimit) measured.clear();
        found = measured.insert(std::move(inputs), measureAtZero(text, maxWidth, s, isBold, showBackground));
    }
    MeasuredTextBox box = *found;
    box.boxRect.moveTopLeft(origin);
    return box;
}

}  // namespace TextBoxLayout
