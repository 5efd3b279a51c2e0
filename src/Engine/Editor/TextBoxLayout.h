#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <optional>

// The measured box of a text annotation: what is drawn, hit and edited in place.
struct MeasuredTextBox {
    QRectF boxRect;     // origin is the annotation's origin
    QSizeF textInsets;  // horizontal, vertical
    QSizeF contentSize;
    double cornerRadius = 0;
    QStringList wrappedLines;  // top to bottom, never empty
    double lineHeight = 0;
};

// One layout for every user of a text box (renderer, hit testing, in-place editor), so they agree.
namespace TextBoxLayout {

// Sizes below 10 are measured at 10. "\n" separates paragraphs (a "\r\n" pair does not: it is one
// character of the text); without maxWidth lines never wrap.
MeasuredTextBox measure(QPointF origin, const QString& text, std::optional<double> maxWidth, double fontSize,
                        bool isBold, bool showBackground);

}  // namespace TextBoxLayout
