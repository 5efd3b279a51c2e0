#include "Views/Browse/BrowseStageImageView.h"

#include "Engine/Browse/BrowseDisplayCopy.h"
#include "State/Browse/BrowseDisplayCopies.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QTransform>

#include <algorithm>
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

constexpr std::size_t preparedKept = 2;

}  // namespace

BrowseStageImageView::BrowseStageImageView(QWidget* parent)
    : QWidget(parent), frameTimer_(new QTimer(this)), copies_(new BrowseDisplayCopies(this)) {
    connect(copies_, &BrowseDisplayCopies::made, this, [this](qint64 image, QSize size, int turns, const QImage& copy) {
        if (turns == 0) takePreparedCopy(copy, image, size);
        takeSmoothCopy(copy, image, size, turns);
    });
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
    prepared_.clear();
}

void BrowseStageImageView::prepareFitted(const QImage& image, QSize pixels) {
    if (image.isNull() || pixels.isEmpty()) return;
    const QSize size = pixels.width() < image.width() ? pixels : image.size();
    const qint64 key = image.cacheKey();
    const auto ready = [&](const Copy& copy) { return copy.matches(key, size, 0) && !copy.quick; };
    if (std::ranges::any_of(prepared_, ready) || std::ranges::count(preparing_, std::pair(key, size)) > 0) return;
    // Shown a moment ago (stepping back and forth): that copy serves again.
    for (const Copy* kept : {&current_, &previous_}) {
        if (ready(*kept)) {
            keepPrepared(*kept);
            return;
        }
    }
    // Only the newest size asked for a picture is kept when it comes.
    std::erase_if(preparing_, [&](const auto& asked) { return asked.first == key; });
    preparing_.emplace_back(key, size);
    copies_->make(image, 0, size);
}

void BrowseStageImageView::keepPrepared(Copy copy) {
    std::erase_if(prepared_, [&](const Copy& kept) { return kept.image == copy.image; });
    prepared_.push_back(std::move(copy));
    if (prepared_.size() > preparedKept) prepared_.erase(prepared_.begin());
}

void BrowseStageImageView::takePreparedCopy(const QImage& copy, qint64 image, QSize size) {
    if (std::erase(preparing_, std::pair(image, size)) == 0) return;
    keepPrepared(Copy{QPixmap::fromImage(copy), image, size, 0});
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
    const auto prepared =
        std::ranges::find_if(prepared_, [&](const Copy& copy) { return copy.matches(key, size, turns_); });
    if (prepared != prepared_.end()) {
        current_ = std::move(*prepared);
        prepared_.erase(prepared);
        ++preparedUsed_;
        return current_.pixmap;
    }
    if (size != upright && qint64(image_.width()) * image_.height() > scaledElsewhereFromPixels) {
        // A smooth scale of a picture this large takes longer than a frame: made on another thread,
        // while a quick copy (scaled first, then turned: it reads only the pixels it keeps) stands in.
        const QSize unturned = turns_ % 2 == 1 ? size.transposed() : size;
        current_ =
            Copy{QPixmap::fromImage(BrowseDisplayCopy::turned(image_.scaled(unturned, Qt::IgnoreAspectRatio), turns_)),
                 key, size, turns_, true};
        copies_->make(image_, turns_, size);
        return current_.pixmap;
    }
    QImage copy = BrowseDisplayCopy::turned(image_, turns_);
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
