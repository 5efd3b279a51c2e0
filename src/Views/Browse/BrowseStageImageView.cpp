#include "Views/Browse/BrowseStageImageView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QTransform>

#include <cmath>

namespace {

double processSeconds() {
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.nsecsElapsed() / 1e9;
}

const QImage& checkerTile() {
    // Squares of 10 points in greys 0.24 and 0.17.
    static const QImage tile = [] {
        QImage image(20, 20, QImage::Format_RGB32);
        const QColor light = QColor::fromRgbF(0.24f, 0.24f, 0.24f), dark = QColor::fromRgbF(0.17f, 0.17f, 0.17f);
        QPainter painter(&image);
        painter.fillRect(0, 0, 20, 20, dark);
        painter.fillRect(0, 0, 10, 10, light);
        painter.fillRect(10, 10, 10, 10, light);
        return image;
    }();
    return tile;
}

QImage turned(const QImage& image, int turns) {
    if (turns % 4 == 0) return image;
    return image.transformed(QTransform().rotate(90.0 * (turns % 4)));
}

}  // namespace

BrowseStageImageView::BrowseStageImageView(QWidget* parent) : QWidget(parent), frameTimer_(new QTimer(this)) {
    uptime = processSeconds;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // At most 60 updates a second.
    frameTimer_->setInterval(16);
    connect(frameTimer_, &QTimer::timeout, this, &BrowseStageImageView::advanceAnimation);
}

void BrowseStageImageView::setPicture(const QImage& image, BrowseAnimation animation, int quarterTurns) {
    const bool newAnimation = animation != animation_;
    image_ = image;
    animation_ = std::move(animation);
    turns_ = ((quarterTurns % 4) + 4) % 4;
    if (newAnimation) {
        // An animation that comes into view starts again at its first frame.
        startTime_ = uptime();
        frameIndex_ = 0;
    }
    const bool animated = animation_ && !animation_->frames.empty();
    if (animated && isVisible())
        frameTimer_->start();
    else
        frameTimer_->stop();
    update();
}

void BrowseStageImageView::setFitted(bool fitted) {
    if (fitted_ == fitted) return;
    fitted_ = fitted;
    update();
}

void BrowseStageImageView::advanceAnimation() {
    if (!animation_ || animation_->frames.empty()) return;
    const int index = animation_->frameIndex(uptime() - startTime_);
    if (index == frameIndex_) return;
    frameIndex_ = index;
    update();
    emit frameChanged(index);
}

void BrowseStageImageView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (animation_ && !animation_->frames.empty()) {
        startTime_ = uptime();
        frameIndex_ = 0;
        frameTimer_->start();
    }
}

void BrowseStageImageView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    frameTimer_->stop();
    // A hidden stage holds no copies: one of a large picture zoomed in is as large as the picture.
    current_ = Copy{};
    previous_ = Copy{};
}

const QPixmap& BrowseStageImageView::displayCopy() {
    const qreal dpr = devicePixelRatioF();
    const QSize target(std::max(1, int(std::round(width() * dpr))), std::max(1, int(std::round(height() * dpr))));
    const QSize upright = turns_ % 2 == 1 ? image_.size().transposed() : image_.size();
    // Enlarged: the picture at its own size, drawn scaled one exposed part at a time. Smaller and
    // fitted: a smooth copy at the display size. Smaller and zoomed: the smallest halving still at
    // least the display size, drawn scaled down by less than two.
    QSize size = upright;
    if (target.width() < upright.width()) {
        if (fitted_) {
            size = target;
        } else {
            while (size.width() / 2 >= target.width() && size.height() / 2 >= target.height()) size /= 2;
        }
    }
    const qint64 key = image_.cacheKey();
    if (current_.matches(key, size, turns_)) return current_.pixmap;
    if (previous_.matches(key, size, turns_)) {
        std::swap(current_, previous_);
        return current_.pixmap;
    }
    // Only copies of the picture on show are kept.
    previous_ = current_.image == key ? std::move(current_) : Copy{};
    if (size != upright && qint64(image_.width()) * image_.height() > scaledElsewhereFromPixels) {
        // A smooth scale of a picture this large takes longer than a frame: made on another thread,
        // while a quick copy (scaled first, then turned: it reads only the pixels it keeps) stands in.
        const QSize unturned = turns_ % 2 == 1 ? size.transposed() : size;
        current_ = Copy{QPixmap::fromImage(turned(image_.scaled(unturned, Qt::IgnoreAspectRatio), turns_)), key, size,
                        turns_, true};
        QThreadPool::globalInstance()->start([self = QPointer(this), image = image_, key, size, turns = turns_] {
            QImage copy = turned(image, turns).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QMetaObject::invokeMethod(
                qApp,
                [self, copy = std::move(copy), key, size, turns] {
                if (self) self->takeSmoothCopy(copy, key, size, turns);
                },
                Qt::QueuedConnection);
        });
        return current_.pixmap;
    }
    QImage copy = turned(image_, turns_);
    if (copy.size() != size) copy = copy.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // In the screen's own pixel format (without alpha when every pixel is opaque), so a frame
    // converts no pixels as it draws them.
    current_ = Copy{QPixmap::fromImage(std::move(copy)), key, size, turns_};
    ++copiesMade_;
    return current_.pixmap;
}

void BrowseStageImageView::takeSmoothCopy(const QImage& copy, qint64 image, QSize size, int turns) {
    for (Copy* kept : {&current_, &previous_}) {
        if (!kept->quick || !kept->matches(image, size, turns)) continue;
        *kept = Copy{QPixmap::fromImage(copy), image, size, turns};
        ++copiesMade_;
        if (kept == &current_) update();
        return;
    }
}

void BrowseStageImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRectF exposed = QRectF(event->rect()).intersected(QRectF(rect()));
    const bool animated = animation_ && !animation_->frames.empty();
    if (image_.isNull() || animated) painter.fillRect(exposed, QBrush(checkerTile()));
    if (image_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (animated) {
        const QImage& frame =
            animation_->frames[size_t(std::clamp(frameIndex_, 0, int(animation_->frames.size()) - 1))];
        // Frames are small: turned about the centre as they are drawn.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(90.0 * turns_);
        const bool odd = turns_ % 2 == 1;
        const QSizeF frameSize = odd ? QSizeF(height(), width()) : QSizeF(width(), height());
        painter.drawImage(QRectF(QPointF(-frameSize.width() / 2, -frameSize.height() / 2), frameSize), frame);
        return;
    }
    const QPixmap& copy = displayCopy();
    // The checkerboard shows only through a picture's transparent pixels.
    if (copy.hasAlphaChannel()) painter.fillRect(exposed, QBrush(checkerTile()));
    const double sx = copy.width() / double(width());
    const double sy = copy.height() / double(height());
    const QRectF source(exposed.x() * sx, exposed.y() * sy, exposed.width() * sx, exposed.height() * sy);
    painter.drawPixmap(exposed, copy, source);
}
