/*
 * Lays out one chip per title on a painted track and reports clicks by index. A click only emits
 * chosen(); the owner answers with setSelectedIndex() to move the highlight, so the selection can
 * follow a model.
 */
#include "Views/Editor/SegmentedChoice.h"

#include "Views/Common/StudioTheme.h"
#include "Views/Editor/ChoiceChip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

SegmentedChoice::SegmentedChoice(const QStringList& titles, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(4);
    ChoiceChip::Style style;
    style.fontSize = 12;
    style.cornerRadius = 6.5;
    style.unselectedWeight = QFont::Medium;
    style.unselectedText = StudioTheme::Role::subtleText;
    style.unselectedCard = false;
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new ChoiceChip(titles[i], style, this);
        // The index is captured by value, so each chip reports its own position in the titles.
        connect(segment, &QAbstractButton::clicked, this, [this, i] { emit chosen(i); });
        row->addWidget(segment, 1);
        segments_.push_back(segment);
    }
}

// An index that matches no segment, such as -1, leaves every chip unselected.
void SegmentedChoice::setSelectedIndex(int index) {
    for (std::size_t i = 0; i < segments_.size(); ++i) segments_[i]->setSelected(int(i) == index);
}

void SegmentedChoice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the 1-pixel outline, which is centred on the path, inside the
    // widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8.5, 8.5);
    painter.fillPath(shape, StudioTheme::cardBackground(this));
    painter.setPen(QPen(StudioTheme::border(this), 1));
    painter.drawPath(shape);
}
