/*
 * Builds one button per title inside a painted track and keeps the chosen index in current_. The
 * segments hold no choice of their own: each asks the picker through a callback whenever it
 * paints, so a change of index needs just a repaint. A click on another segment changes the index
 * and then emits indexEdited.
 */
#include "Views/Common/StudioSegmentedPicker.h"

#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/RoundedFill.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

// One button of the row, with a fill when chosen or hovered and otherwise just its text, so the
// picker's track shows through.
class Segment : public StudioButton {
public:
    Segment(const QString& title, const QFont& font, std::function<bool()> isChosen, QWidget* parent)
        : StudioButton(parent), isChosen_(std::move(isChosen)) {
        setText(title);
        setFont(font);
        setAccessibleName(title);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        // The advance is rounded up so the text is not cut, with 20 added for padding: 31.2
        // becomes 32 + 20 = 52.
        return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 20, 22};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = isChosen_();
        if (chosen || (isHovered() && isEnabled())) {
            RoundedFill::rect(
                painter, QRectF(rect()).adjusted(2, 2, -2, -2), 4.5,
                chosen ? StudioTheme::accent(this) : StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.07));
        }
        painter.setFont(font());
        painter.setPen(chosen ? QColor(Qt::white) : StudioTheme::primaryText(this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    std::function<bool()> isChosen_;
};

}  // namespace

StudioSegmentedPicker::StudioSegmentedPicker(const QStringList& titles, const QFont& font, QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new Segment(
            titles[i], font, [this, i] { return current_ == i; }, this);
        connect(segment, &QAbstractButton::clicked, this, [this, i] {
            // Clicking the chosen segment reports nothing.
            if (current_ == i) return;
            // The index is set before the signal, so a listener reading currentIndex() gets the
            // new one.
            setCurrentIndex(i);
            emit indexEdited(i);
        });
        segments_.push_back(segment);
        row->addWidget(segment);
    }
}

// The index is not checked against count(); one outside the row leaves no segment chosen.
void StudioSegmentedPicker::setCurrentIndex(int index) {
    if (current_ == index) return;
    current_ = index;
    for (QAbstractButton* segment : segments_) segment->update();
}

void StudioSegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(track, StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.06));
    painter.setPen(QPen(StudioTheme::border(this), 1));
    painter.drawPath(track);
}
