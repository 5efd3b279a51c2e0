/*
 * Holds one content widget at the bar's full height and sizes it to the width reported by a width
 * observer. Each report is stored, applied to the content and then announced, so listeners find
 * the layout already updated.
 */
#include "Views/Common/StudioFixedBarContainer.h"

#include "Views/Common/StudioWidthObserver.h"

#include <QPainter>

#include <cmath>

StudioFixedBarContainer::StudioFixedBarContainer(double height, StudioTheme::Role background, QWidget* parent)
    : QWidget(parent), background_(background) {
    setFixedHeight(int(std::round(height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new StudioWidthObserver(this, [this](double width) {
        measuredWidth_ = width;
        placeContent();
        emit measuredWidthChanged(width);
    });
}

void StudioFixedBarContainer::setContent(QWidget* content) {
    // Deferred deletion allows replacing the content from within one of its own event handlers.
    if (content_) content_->deleteLater();
    content_ = content;
    if (content_) {
        content_->setParent(this);
        // Needed because setParent hides the widget.
        content_->show();
    }
    placeContent();
}

void StudioFixedBarContainer::placeContent() {
    if (!content_) return;
    // Leading-aligned at the measured width; before the first measurement at its own width.
    const int w = measuredWidth_ > 0 ? int(measuredWidth_) : content_->sizeHint().width();
    content_->setGeometry(0, 0, w, height());
}

void StudioFixedBarContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Covers height changes too, which the width observer's callback does not handle.
    placeContent();
}

void StudioFixedBarContainer::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), StudioTheme::color(background_, this));
}
