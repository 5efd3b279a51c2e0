/*
 * Builds the small controls the settings tabs share, so they agree in font, margins and frame.
 * Widgets come back ready for a layout and belong to the parent passed in, while paintBox draws
 * into a painter its caller has already opened.
 */
#include "Views/Settings/SettingsControls.h"

#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

// A one-line text that may be squeezed: it then ends in "…", and pointing at it shows it whole.
class SqueezableLabel final : public StudioLabel {
public:
    using StudioLabel::StudioLabel;

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return StudioLabel::event(event);
        // Only a shortened text gets a tip; otherwise one still open is closed. Returning true
        // keeps the base class from handling the event as well.
        if (shown() != text())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(textColor());
        painter.drawText(contentsRect(), int(alignment()), shown());
    }

private:
    // Worked out from the current width on each call, so painting and the tip agree after a
    // resize.
    QString shown() const { return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()); }
};

}  // namespace

namespace SettingsControls {

StudioBorderedButton* button(const QString& text, QWidget* parent, bool prominent) {
    auto* button = new StudioBorderedButton(parent);
    button->setLabel(text);
    button->setAccessibleName(text);
    button->setLabelFont(StudioFonts::system(11.5, QFont::Medium));
    button->setContentsMargins(9, 3, 9, 3);
    button->setProminent(prominent);
    return button;
}

StudioLabel* text(const QString& text, StudioTheme::Role role, const QFont& font, QWidget* parent, bool oneLine) {
    if (!oneLine) {
        auto* label = new StudioLabel(text, role, font, parent);
        label->setWordWrap(true);
        return label;
    }
    auto* label = new SqueezableLabel(text, role, font, parent);
    // An explicit minimum overrides the label's own hint, which would hold the row open for the
    // whole text.
    label->setMinimumWidth(1);
    return label;
}

QColor systemGreen() { return QColor(52, 199, 89); }

QColor systemOrange() { return QColor(255, 149, 0); }

void paintBox(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QColor& line,
              double lineWidth) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A pen is centred on its path, so half its width would fall outside: a 1.5 line moves the
    // shape in by 0.75.
    const double inset = lineWidth / 2;
    shape.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.fillPath(shape, fill);
    painter.strokePath(shape, QPen(line, lineWidth));
}

// Has no parent yet; adding it to another layout hands over ownership.
QHBoxLayout* row(int spacing) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignVCenter);
    return layout;
}

}  // namespace SettingsControls
