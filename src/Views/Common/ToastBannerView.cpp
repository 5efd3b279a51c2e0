/*
 * Draws a message capsule as a child of a host widget, slides and fades it in, and later slides
 * and fades it out. The static sync drives this from an optional message: a new message replaces
 * the held banner, and no message dismisses it. present installs the opacity effect that dismiss
 * looks up, so it has to run first for an animated exit. Until the banner is leaving, it follows
 * host resizes through an event filter.
 */
#include "Views/Common/ToastBannerView.h"

#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioShadow.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include <cmath>

ToastBannerView::ToastBannerView(const QString& message, QWidget* parent) : QWidget(parent), message_(message) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToastBannerView::setMessage(const QString& message) {
    message_ = message;
    updateGeometry();
    update();
}

QSize ToastBannerView::sizeHint() const {
    // The font and the padding must match paintEvent. A text of 100 by 15 gives 148 by 55;
    // paintEvent takes off 20 and 24, leaving a 128 by 31 capsule with 14 points on either side of
    // the text and 8 above and below. An empty message still gets the height of one line.
    const QFontMetricsF metrics(StudioFonts::system(12.5, QFont::Medium));
    const QRectF text = metrics.boundingRect(QRectF(0, 0, 10000, 10000), Qt::AlignLeft, message_);
    // Room under the capsule for its shadow (radius 10, 4 points down).
    return {int(std::ceil(text.width())) + 28 + 20,
            int(std::ceil(std::max(text.height(), metrics.height()))) + 16 + 24};
}

void ToastBannerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(10, 6, -10, -18);
    const double radius = capsule.height() / 2;
    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    StudioShadow::paint(painter, this, path, 10, 0.35, QPointF(0, 4));
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.78f));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14f), 1));
    painter.drawPath(path);
    painter.setFont(StudioFonts::system(12.5, QFont::Medium));
    painter.setPen(Qt::white);
    painter.drawText(capsule, Qt::AlignCenter, message_);
}

void ToastBannerView::present(QWidget* host) {
    if (!host) return;
    setParent(host);
    adjustSize();
    // A host laid out after the message came (a page just made) moves the banner with it.
    host->installEventFilter(this);
    const QPoint target = restingPosition();
    auto* fade = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(fade);
    auto* group = new QParallelAnimationGroup(this);
    auto* move = new QPropertyAnimation(this, "pos", group);
    // Starts just below the host's bottom edge, where a child widget is clipped and so unseen.
    move->setStartValue(QPoint(target.x(), host->height()));
    move->setEndValue(target);
    move->setDuration(200);
    // Held as a QPointer, so it turns null once the stopped group deletes itself and its
    // animations.
    rise_ = move;
    auto* opacity = new QPropertyAnimation(fade, "opacity", group);
    opacity->setStartValue(0.0);
    opacity->setEndValue(1.0);
    opacity->setDuration(200);
    group->addAnimation(move);
    group->addAnimation(opacity);
    show();
    raise();
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

QPoint ToastBannerView::restingPosition() const {
    const QWidget* host = parentWidget();
    // A 148 by 55 banner on an 800 by 600 host rests at (326, 529).
    return host ? QPoint((host->width() - width()) / 2, host->height() - height() - 16) : pos();
}

bool ToastBannerView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && !leaving_) {
        // A plain move would be overwritten by the animation's next step, so a running rise gets a
        // new end value instead.
        if (rise_ && rise_->state() == QAbstractAnimation::Running) {
            rise_->setEndValue(restingPosition());
        } else {
            move(restingPosition());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ToastBannerView::dismiss() {
    // Stops eventFilter from pulling the banner back to its resting place if the host is resized
    // during the exit.
    leaving_ = true;
    QWidget* host = parentWidget();
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!host || !fade) {
        hide();
        return;
    }
    auto* group = new QParallelAnimationGroup(this);
    auto* move = new QPropertyAnimation(this, "pos", group);
    // With no start value set, the animation begins at the current position; the opacity below
    // does the same.
    move->setEndValue(QPoint(x(), host->height()));
    move->setDuration(200);
    auto* opacity = new QPropertyAnimation(fade, "opacity", group);
    opacity->setEndValue(0.0);
    opacity->setDuration(200);
    group->addAnimation(move);
    group->addAnimation(opacity);
    connect(group, &QAbstractAnimation::finished, this, &QWidget::hide);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastBannerView::sync(QPointer<ToastBannerView>& banner, const std::optional<QString>& message, QWidget* host) {
    if (!message) {
        if (banner) banner->dismiss();
        return;
    }
    // The old banner lives on until the event loop deletes it, so the held pointer moves to the
    // new one straight away.
    if (banner) banner->deleteLater();
    banner = new ToastBannerView(*message);
    banner->present(host);
    banner->setAttribute(Qt::WA_TransparentForMouseEvents);
    banner->show();
    banner->raise();
}
