#include "Views/Editor/SegmentedPicker.h"

#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

class Segment : public StudioButton {
public:
    Segment(const QString& label, QWidget* parent) : StudioButton(parent) {
        setText(label);
        setAccessibleName(label);
        setCheckable(true);
        setAutoExclusive(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        const QFontMetricsF metrics(StudioFonts::system(11.5, QFont::DemiBold));
        return {int(std::ceil(metrics.horizontalAdvance(text()))) + 14, 24};
    }
    QSize minimumSizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        if (isChecked()) {
            QPainterPath path;
            path.addRoundedRect(box, 5, 5);
            painter.fillPath(path, StudioTheme::accent(this));
        } else if (isHovered()) {
            QPainterPath path;
            path.addRoundedRect(box, 5, 5);
            painter.fillPath(path, StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.06));
        }
        painter.setFont(StudioFonts::system(11.5, isChecked() ? QFont::DemiBold : QFont::Normal));
        painter.setPen(isChecked() ? QColor(Qt::white) : StudioTheme::primaryText(this));
        const QFontMetricsF metrics(painter.font());
        painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignCenter,
                         metrics.elidedText(text(), Qt::ElideRight, width() - 8));
    }
};

// The rounded well the segments sit in.
class SegmentWell : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
        painter.fillPath(path, StudioTheme::cardBackground(this));
        painter.setPen(QPen(StudioTheme::border(this), 1));
        painter.drawPath(path);
    }
};

}  // namespace

SegmentedPicker::SegmentedPicker(const QString& title, const QStringList& labels, QWidget* parent) : QWidget(parent) {
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* well = new SegmentWell(this);
    outer->addWidget(well);
    auto* row = new QHBoxLayout(well);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* segment = new Segment(labels[i], well);
        connect(segment, &QAbstractButton::clicked, this, [this, i] {
            // The model answers by setting the index; until then the click shows the choice.
            setCurrentIndex(i);
            emit segmentClicked(i);
        });
        segments_.push_back(segment);
        row->addWidget(segment, 1);
    }
}

void SegmentedPicker::setCurrentIndex(int index) {
    current_ = index;
    for (int i = 0; i < int(segments_.size()); ++i) segments_[i]->setChecked(i == index);
}
