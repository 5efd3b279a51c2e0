/*
 * Shows an image with controls that fade in while the pointer is over it, and translates mouse,
 * wheel, pinch and menu input into callbacks. The backdrop fills the view and lets the mouse
 * through, so presses on the bare image reach the content view, which reports drags as steps. The
 * layout follows the view's size and is redone on each resize. Fades work on opacity effects
 * attached to the controls: a new fade first stops those still running on the same effect. An
 * unset callback makes its input do nothing.
 */
#include "Views/Capture/PinnedImageContentView.h"

#include "Models/L10n.h"
#include "Views/Capture/PinHoverDragOutButton.h"
#include "Views/Capture/PinHoverIconButton.h"
#include "Views/Common/DragOutHandleRenderer.h"
#include "Views/Common/StudioInstantTooltipController.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <cmath>

namespace {

const QColor plateColor = QColor::fromRgbF(0.08f, 0.09f, 0.11f, 0.88f);
constexpr int barWidth = 94;
constexpr int barHeight = 30;
constexpr int fadeMs = 180;

// The dark rounded plate behind the hover bar and the badge.
class DarkPlate final : public QWidget {
public:
    DarkPlate(double radius, double borderAlpha, QWidget* parent)
        : QWidget(parent), radius_(radius), borderAlpha_(borderAlpha) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(borderAlpha_)), 0.75));
        painter.setBrush(plateColor);
        // The inset is half the pen width of 0.75, so the whole border falls inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.375, 0.375, -0.375, -0.375), radius_, radius_);
    }

private:
    double radius_;
    double borderAlpha_;
};

// The widget owns the effect, and the returned pointer is valid only as long as that lasts. A
// widget holds one effect at a time: setting another deletes this one.
QGraphicsOpacityEffect* opacityEffect(QWidget* widget, double opacity) {
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
    return effect;
}

// No start value is set, so the fade begins at the current opacity: one reversed at 0.4 goes on
// from 0.4. The animation is a child of the effect, which is how callers find and stop it, and it
// deletes itself once stopped, so don't keep the pointer.
QPropertyAnimation* fade(QGraphicsOpacityEffect* effect, double to) {
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(fadeMs);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

}  // namespace

PinnedImageBackdropView::PinnedImageBackdropView(const QImage& image, QWidget* parent)
    : QWidget(parent), image_(image) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PinnedImageBackdropView::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // The copy is made in device pixels to stay sharp: 300 by 200 points at a ratio of 1.5 become
    // 450 by 300.
    const QSize pixels(int(std::round(width() * ratio)), int(std::round(height() * ratio)));
    if (scaled_.size() != pixels && !pixels.isEmpty()) {
        // Stretched to fill whatever the aspect ratio; scaled once per size, not on every paint.
        scaled_ = image_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // With the ratio set, those 450 by 300 pixels are drawn as 300 by 200 points again.
        scaled_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(frame, QColor::fromRgbF(0.08f, 0.09f, 0.11f, 0.92f));  // seen through transparency
    painter.setClipPath(frame);
    painter.drawImage(QPointF(0, 0), scaled_);
    painter.setClipping(false);
    // The line is drawn after the image and unclipped, half a point inside the edge, so its full
    // width shows.
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.22f), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// Children stack in the order they are created, so the backdrop has to come first to lie beneath
// the controls. The label is created inside the badge's plate and therefore needs the plate to be
// declared before it.
PinnedImageContentView::PinnedImageContentView(const QImage& image, Callbacks callbacks, QWidget* parent,
                                               TimerSource& timers)
    : QWidget(parent),
      callbacks_(std::move(callbacks)),
      backdrop_(new PinnedImageBackdropView(image, this)),
      dragPill_(new PinHoverDragOutButton(image, this)),
      hoverBar_(new DarkPlate(15, 0.22, this)),
      badgeContainer_(new DarkPlate(7, 0.2, this)),
      badgeLabel_(new QLabel(badgeContainer_)) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);

    const QSizeF pill = DragOutHandleRenderer::floatingRegularSize();
    dragPill_->resize(int(std::ceil(pill.width())), int(std::ceil(pill.height())));
    pillOpacity_ = opacityEffect(dragPill_, 0);

    hoverBar_->resize(barWidth, barHeight);
    barOpacity_ = opacityEffect(hoverBar_, 0);
    struct ButtonRow {
        int x;
        const char* symbol;
        const char* title;
        const char* shortcut;
        std::function<void()> Callbacks::*action;
    };
    // Each row names its callback by member pointer, looked up in callbacks_ at the click. Buttons
    // are 26 wide at steps of 30, so the last ends at 90 and leaves the same 4 points as on the
    // left of the 94 point bar.
    const ButtonRow buttons[] = {
        {4, "pencil", "发送到编辑", "E / ↩", &Callbacks::onDoubleClick},
        {34, "doc.on.doc", "复制图片", "⌘C", &Callbacks::onCopy},
        {64, "xmark", "关闭贴图", "Esc", &Callbacks::onClose},
    };
    for (const ButtonRow& row : buttons) {
        auto* button = new PinHoverIconButton(
            QString::fromUtf8(row.symbol), L10n::text(QString::fromUtf8(row.title)), QString::fromUtf8(row.shortcut),
            [this, action = row.action] {
            if (callbacks_.*action) (callbacks_.*action)();
            },
            hoverBar_);
        button->setGeometry(row.x, 2, 26, 26);
    }

    QFont badgeFont = badgeLabel_->font();
    badgeFont.setPixelSize(11);
    badgeFont.setWeight(QFont::DemiBold);
    badgeLabel_->setFont(badgeFont);
    badgeLabel_->setAlignment(Qt::AlignCenter);
    badgeLabel_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    badgeOpacity_ = opacityEffect(badgeContainer_, 1);
    badgeContainer_->hide();
    badgeHideTimer_ = timers.makeTimer(false, [this] {
        // The badge is hidden only after its fade has ended, not when the timer fires.
        QPropertyAnimation* animation = fade(badgeOpacity_, 0);
        connect(animation, &QPropertyAnimation::finished, this, [this] {
            // A badge shown during the fade has restarted the timer: it stays.
            if (!badgeHideTimer_->isActive()) badgeContainer_->hide();
        });
    });
}

// The label keeps its last text after the badge is gone, so visibility decides what is reported.
QString PinnedImageContentView::badgeText() const {
    return badgeContainer_->isVisible() ? badgeLabel_->text() : QString();
}

void PinnedImageContentView::showTransientBadge(const QString& text) {
    badgeLabel_->setText(text);
    // A running fade would go on lowering the opacity set below. Stopping it early does not emit
    // finished, so it cannot hide the new badge either.
    for (auto* animation : badgeOpacity_->findChildren<QPropertyAnimation*>()) animation->stop();
    badgeOpacity_->setOpacity(1);
    badgeContainer_->show();
    badgeContainer_->raise();
    // Has to follow show(), because layoutBadge() skips a hidden badge.
    layoutBadge();
    badgeHideTimer_->start(std::chrono::milliseconds(1100));
}

void PinnedImageContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void PinnedImageContentView::layoutChildren() {
    const int w = width();
    const int h = height();
    backdrop_->setGeometry(rect());
    // Qt's y runs down: the bar's top edge sits 8 points below the top.
    hoverBar_->move(std::max(w - barWidth - 8, 6), h - std::max(h - barHeight - 8, 6) - barHeight);
    const int regularWidth = int(std::ceil(DragOutHandleRenderer::floatingRegularSize().width()));
    // The pill's top is 8 points down while the height is at least 44. Below that it moves up to
    // keep 6 points under it: a height of 40 gives 40 - 6 - 30 = 4.
    const int top = h - std::max(h - 38, 6) - barHeight;
    // The full pill needs room for itself, the bar and three gaps of 8: left, between and right.
    // Narrower views try a compact pill beside the bar, then one below it, then none.
    if (w >= regularWidth + barWidth + 24) {
        dragPill_->setCompact(false);
        dragPill_->setGeometry(8, top, regularWidth, barHeight);
        dragPill_->show();
    } else if (w >= 158) {
        // At a width of 158 the compact pill ends at 8 + 44 = 52 and the bar starts at 158 - 94 -
        // 8 = 56.
        dragPill_->setCompact(true);
        dragPill_->setGeometry(8, top, 44, barHeight);
        dragPill_->show();
    } else if (h >= 82) {
        // Too narrow for one row, the pill goes to the bottom left. At a height of 82 the bar ends
        // at 38 and the pill starts at 44.
        dragPill_->setCompact(true);
        dragPill_->setGeometry(8, h - 8 - barHeight, 44, barHeight);
        dragPill_->show();
    } else {
        dragPill_->hide();
    }
    layoutBadge();
}

void PinnedImageContentView::layoutBadge() {
    if (badgeContainer_->isHidden()) return;
    const QSize label = badgeLabel_->sizeHint();
    // Leaves 10 points on each side of the text: a label 40 wide gives a badge of 60. On a narrow
    // pin the pill can share this corner, and the raised badge lies over it.
    const int bw = label.width() + 20;
    badgeContainer_->setGeometry(8, height() - 8 - 24, bw, 24);
    badgeLabel_->setGeometry(int(std::round((bw - label.width()) / 2.0)), int(std::round((24 - label.height()) / 2.0)),
                             label.width(), label.height());
}

void PinnedImageContentView::fadeHoverControls(bool in) {
    for (QGraphicsOpacityEffect* effect : {barOpacity_, pillOpacity_}) {
        // Two animations on one effect would both write its opacity, so the old one stops before
        // the new one starts from the value reached.
        for (auto* animation : effect->findChildren<QPropertyAnimation*>()) animation->stop();
        fade(effect, in ? 1 : 0);
    }
}

void PinnedImageContentView::enterEvent(QEnterEvent* event) {
    fadeHoverControls(true);
    QWidget::enterEvent(event);
}

void PinnedImageContentView::leaveEvent(QEvent* event) {
    fadeHoverControls(false);
    StudioInstantTooltipController::shared().hideAll();
    QWidget::leaveEvent(event);
}

// Tells the mouse handlers to leave a point to the controls. This matters between the buttons too,
// where the plate does not take the press and Qt passes it on to this view. Controls that have
// faded out do not count, so the image can be dragged there.
bool PinnedImageContentView::isOverHoverControl(QPoint point) const {
    if (barOpacity_->opacity() > 0.01 && hoverBar_->geometry().contains(point)) return true;
    return !dragPill_->isHidden() && pillOpacity_->opacity() > 0.01 && dragPill_->geometry().contains(point);
}

void PinnedImageContentView::mousePressEvent(QMouseEvent* event) {
    // Runs for every button and before the checks, so a press that starts no drag still activates
    // the window.
    window()->activateWindow();
    if (event->button() != Qt::LeftButton || isOverHoverControl(event->position().toPoint())) return;
    dragging_ = true;
    // Screen coordinates are used because the window moves along with the drag, which would shift
    // local ones.
    lastMouseScreen_ = event->globalPosition();
}

void PinnedImageContentView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const QPointF now = event->globalPosition();
    const QPointF delta = now - lastMouseScreen_;
    // Each callback gets only the step since the last move: going from (100, 100) to (104, 97)
    // reports 4 and -3.
    lastMouseScreen_ = now;
    if (callbacks_.onDragDelta) callbacks_.onDragDelta(delta.x(), delta.y());
}

void PinnedImageContentView::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void PinnedImageContentView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || isOverHoverControl(event->position().toPoint())) return;
    // Ends any drag before the callback, which may take the window away.
    dragging_ = false;
    if (callbacks_.onDoubleClick) callbacks_.onDoubleClick();
}

void PinnedImageContentView::wheelEvent(QWheelEvent* event) {
    const bool opacity = event->modifiers() & Qt::AltModifier;
    // X11 turns Alt + vertical wheel into a horizontal one: take whichever axis moved.
    const auto axis = [opacity](QPointF delta) { return opacity && delta.y() == 0 ? delta.x() : delta.y(); };
    // A wheel notch is an angle delta of 120 and gives 2.4. Devices that report pixels use those
    // instead: 10 pixels give 3.5.
    const double amount = event->pixelDelta().isNull() ? axis(QPointF(event->angleDelta())) / 120.0 * 2.4
                                                       : axis(QPointF(event->pixelDelta())) * 0.35;
    if (std::abs(amount) <= 0.01) return;
    const auto& callback = opacity ? callbacks_.onScrollOpacity : callbacks_.onScrollZoom;
    if (callback) callback(amount);
}

bool PinnedImageContentView::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && std::abs(gesture->value()) > 0.0005 &&
            callbacks_.onMagnifyZoom) {
            callbacks_.onMagnifyZoom(gesture->value());
        }
        // Other native gestures end here too and are not passed on.
        return true;
    }
    return QWidget::event(event);
}

// The caller owns the menu and must release it before this view is destroyed, because the view is
// also its Qt parent. Rows look up their callback when chosen, so an unset one does nothing.
std::unique_ptr<QMenu> PinnedImageContentView::contextMenu() {
    auto menu = std::make_unique<QMenu>(L10n::text(QStringLiteral("贴图操作")), this);
    const struct {
        const char* title;  // nullptr: a separator
        QKeySequence keys;
        std::function<void()> Callbacks::*action;
    } rows[] = {
        {"在编辑中打开", QKeySequence(Qt::Key_Return), &Callbacks::onDoubleClick},
        {"复制图片", QKeySequence(Qt::CTRL | Qt::Key_C), &Callbacks::onCopy},
        {"恢复 100% 大小与透明度", QKeySequence(Qt::Key_0), &Callbacks::onResetTransform},
        {nullptr, {}, nullptr},
        {"关闭贴图", QKeySequence(Qt::Key_Escape), &Callbacks::onClose},
        {"关闭全部贴图", {}, &Callbacks::onCloseAll},
    };
    for (const auto& row : rows) {
        if (!row.title) {
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(L10n::text(QString::fromUtf8(row.title)), this, [this, action = row.action] {
            if (callbacks_.*action) (callbacks_.*action)();
        });
        item->setShortcut(row.keys);
        item->setShortcutVisibleInContextMenu(true);
    }
    return menu;
}

// exec() returns only when the menu has closed, and the temporary pointer keeps the menu alive
// until then.
void PinnedImageContentView::contextMenuEvent(QContextMenuEvent* event) { contextMenu()->exec(event->globalPos()); }
