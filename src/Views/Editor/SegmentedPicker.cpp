/*
 * Builds a row of chips inside a painted well and keeps the chosen index. A click selects its chip
 * at once and then emits segmentClicked(), while setCurrentIndex() called from outside moves the
 * highlight silently. No chip is selected until one of these happens, as the index starts at -1.
 */
#include "Views/Editor/SegmentedPicker.h"

#include "Views/Common/StudioTheme.h"
#include "Views/Editor/ChoiceChip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// The rounded well the segments sit in.
class SegmentWell : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Half a pixel is taken off each side so that the 1-pixel border is not cut at the
        // widget's edge.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
        painter.fillPath(path, StudioTheme::cardBackground(this));
        painter.setPen(QPen(StudioTheme::border(this), 1));
        painter.drawPath(path);
    }
};

}  // namespace

SegmentedPicker::SegmentedPicker(const QString& title, const QStringList& labels, QWidget* parent) : QWidget(parent) {
    setAccessibleName(title);
    // The height stays at the size hint, while the width may grow or shrink with the layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* well = new SegmentWell(this);
    outer->addWidget(well);
    auto* row = new QHBoxLayout(well);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    ChoiceChip::Style style;
    style.cornerRadius = 5;
    style.verticalInset = 4;
    style.unselectedCard = false;
    for (int i = 0; i < labels.size(); ++i) {
        auto* segment = new ChoiceChip(labels[i], style, well);
        connect(segment, &QAbstractButton::clicked, this, [this, i] {
            // The model answers by setting the index; until then the click shows the choice.
            setCurrentIndex(i);
            // Emitted after the selection is set, so a handler that calls setCurrentIndex() with
            // another index has the last word.
            emit segmentClicked(i);
        });
        segments_.push_back(segment);
        row->addWidget(segment, 1);
    }
}

// The index is stored unchecked; one outside the row deselects every chip and is still what
// currentIndex() returns.
void SegmentedPicker::setCurrentIndex(int index) {
    current_ = index;
    // The cast holds because the constructor puts only ChoiceChip objects into this list of base
    // pointers.
    for (int i = 0; i < int(segments_.size()); ++i) static_cast<ChoiceChip*>(segments_[i])->setSelected(i == index);
}
