/*
 * Builds the parts of a bar: the frame, its width measurement and its buttons. A resize reaches
 * the width observer's event filter first, which passes real changes to the container; the
 * container then stretches its content to the new width and emits a signal that overflow logic can
 * act on. The buttons keep their own state and redraw or relabel themselves when a setter changes
 * it.
 */
#include "Views/Common/StudioBars.h"

#include "Models/L10n.h"
#include "Platform/SymbolIcons.h"
#include "Views/Common/InstantTooltip.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// The observer is a child of the watched widget and so is deleted with it; callers need not keep a
// pointer.
StudioWidthObserver::StudioWidthObserver(QWidget* widget, std::function<void(double)> onWidth)
    : QObject(widget), onWidth_(std::move(onWidth)) {
    widget->installEventFilter(this);
}

// The limit is strict: 100 to 100.5 is not reported, 100 to 101 is.
bool StudioWidthObserver::shouldReport(double newWidth, double current) {
    return std::abs(newWidth - current) > 0.5;  // NaN compares false
}

bool StudioWidthObserver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const double width = static_cast<QWidget*>(watched)->width();
        if (shouldReport(width, reported_)) {
            // Stored before the callback, so a callback that resizes the widget again is compared
            // with this width and not the older one.
            reported_ = width;
            onWidth_(width);
        }
    }
    // Never consumes the event, so the widget's own resizeEvent still runs afterwards.
    return false;
}

StudioFixedBarContainer::StudioFixedBarContainer(double height, StudioTheme::Role background, QWidget* parent)
    : QWidget(parent), background_(background) {
    setFixedHeight(int(std::round(height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new StudioWidthObserver(this, [this](double width) {
        measuredWidth_ = width;
        // Content is placed before the signal goes out, so listeners find it already at the new
        // width.
        placeContent();
        emit measuredWidthChanged(width);
    });
}

// Takes ownership of the content. The previous widget is deleted once control returns to the event
// loop, and null just empties the bar.
void StudioFixedBarContainer::setContent(QWidget* content) {
    if (content_) content_->deleteLater();
    content_ = content;
    if (content_) {
        content_->setParent(this);
        // Needed because setParent() hides a widget, even one that was visible before.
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
    // Covers a change of height alone, which the width observer does not report.
    placeContent();
}

void StudioFixedBarContainer::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), StudioTheme::color(background_, this));
}

StudioResponsiveButton::StudioResponsiveButton(const QString& title, const QString& systemImage, QWidget* parent)
    : StudioBorderedButton(parent), title_(title) {
    setSymbol(systemImage);
    setLabel(title);
    setAccessibleName(title);
}

// Only the visible label goes; the accessible name set in the constructor stays, so the icon-only
// button can still be announced.
void StudioResponsiveButton::setCompact(bool compact) {
    if (compact_ == compact) return;
    compact_ = compact;
    setLabel(compact ? QString() : title_);
}

StudioOverflowMenuButton::StudioOverflowMenuButton(double height, const QString& helpText, StudioTooltipEdge edge,
                                                   QWidget* parent)
    : StudioButton(parent), height_(height), menu_(new QMenu(this)) {
    setFixedSize(28, int(std::round(height)));
    InstantTooltip::attach(this, helpText, std::nullopt, edge);
    setAccessibleName(helpText);
    // popup() returns at once instead of blocking, and the menu's top left corner is asked for at
    // the button's bottom left.
    connect(this, &QAbstractButton::clicked, this, [this] { menu_->popup(mapToGlobal(QPoint(0, this->height()))); });
}

void StudioOverflowMenuButton::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    update();
}

// Highlight wins over hover, so an active button does not change under the pointer.
StudioOverflowMenuButton::Look StudioOverflowMenuButton::look() const {
    if (highlighted_) return {Qt::white, StudioTheme::accent(this), Qt::transparent};
    if (isHovered()) return {StudioTheme::primaryText(this), QColor::fromRgbF(1, 1, 1, 0.12f), StudioTheme::border(this)};
    return {StudioTheme::subtleText(this), StudioTheme::withOpacity(StudioTheme::cardBackground(this), 0.82),
            StudioTheme::border(this)};
}

void StudioOverflowMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look l = look();
    QPainterPath shape;
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps its straight
    // edges sharp.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
    painter.fillPath(shape, l.fill);
    painter.setPen(QPen(l.outline, 1));
    painter.drawPath(shape);
    SymbolIcons::paint(painter, QRectF((width() - 14) / 2.0, (height() - 14) / 2.0, 14, 14), QStringLiteral("ellipsis"),
                       l.glyph);
}

ImageOCRButton::ImageOCRButton(QWidget* parent) : StudioBorderedButton(parent) {
    setSymbol(QStringLiteral("text.viewfinder"));
    // Runs the full update once, so the tooltip and accessible name exist before the first outside
    // call.
    setState(false, false, true);
}

QString ImageOCRButton::tooltipText() const {
    if (busy_) return L10n::text(QStringLiteral("正在识别文字"));
    return L10n::text(hasSelection_ ? QStringLiteral("识别选区文字 (离线 OCR)") : QStringLiteral("识别图片文字 (离线 OCR)"));
}

void ImageOCRButton::setState(bool hasSelection, bool busy, bool available) {
    hasSelection_ = hasSelection;
    busy_ = busy;
    available_ = available;
    // Disabled while busy, so a click cannot start a second run.
    setEnabled(available && !busy);
    // An invalid colour removes the tint and brings back the card fill.
    setTint(busy ? StudioTheme::accent(this) : QColor());
    setAccessibleName(L10n::text(hasSelection ? QStringLiteral("识别选区文字") : QStringLiteral("识别图片文字")));
    // Must come after the fields are stored, since tooltipText() reads them.
    InstantTooltip::attach(this, tooltipText(), QStringLiteral("⌘T"), StudioTooltipEdge::top);
}
