#include "Views/Capture/CaptureOverlayWindow.h"

#include "Platform/Hotkeys/KeyCodeTable.h"
#include "Platform/Desktop/ProcessMemory.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Platform/X11/X11InputGrab.h"
#include "State/Capture/CaptureOverlayViewState.h"
#include "Views/Capture/CaptureFloatingActionBar.h"
#include "Views/Capture/CaptureOverlayPainter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

namespace {

// A refused grab (another program holds one, or the window is not viewable yet) is retried for
// about half a second.
constexpr int grabAttempts = 20;
constexpr int grabRetryMilliseconds = 25;

const QCursor& cameraCursor() {
    static const QCursor cursor = [] {
        const qreal dpr = qGuiApp->devicePixelRatio();
        QPixmap pixmap(QSize(30, 30) * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromRgbF(0.08f, 0.10f, 0.14f, 0.88f));
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.92f), 1.5));
        painter.drawEllipse(QRectF(2, 2, 26, 26));
        SymbolIcons::paint(painter, QRectF(8.75, 8.75, 12.5, 12.5), QStringLiteral("camera.fill"), Qt::white);
        painter.end();
        return QCursor(pixmap, 15, 15);
    }();
    return cursor;
}

QCursor cursorFor(CaptureOverlayCursor shape) {
    switch (shape) {
    case CaptureOverlayCursor::arrow: return Qt::ArrowCursor;
    case CaptureOverlayCursor::crosshair: return Qt::CrossCursor;
    case CaptureOverlayCursor::openHand: return Qt::OpenHandCursor;
    case CaptureOverlayCursor::closedHand: return Qt::ClosedHandCursor;
    case CaptureOverlayCursor::resizeUpDown: return Qt::SizeVerCursor;
    case CaptureOverlayCursor::resizeLeftRight: return Qt::SizeHorCursor;
    case CaptureOverlayCursor::camera: return cameraCursor();
    }
    return Qt::ArrowCursor;
}

std::optional<Qt::KeyboardModifier> modifierOfKey(int key) {
    switch (key) {
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return Qt::MetaModifier;
    default: return std::nullopt;
    }
}

CaptureOverlayViewState::Key overlayKey(const QKeyEvent& event) {
    // Keys by their position; only Ctrl+W goes by its character.
    return {.keyCode = KeyCodeTable::keyCodeForXKeycode(event.nativeScanCode()),
            .isW = event.key() == Qt::Key_W,
            .modifiers = event.modifiers(),
            .isRepeat = event.isAutoRepeat()};
}

}  // namespace

CaptureOverlayWindow::CaptureOverlayWindow(CaptureOverlayViewState& state)
    : QWidget(nullptr,
              Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint),
      actionBar_(new CaptureFloatingActionBar(
          [this](CaptureOverlayAction action) {
    if (state_) state_->executeAction(action);
          },
          [this] {
    if (state_) state_->requestClose();
      },
                 this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Qt repaints a whole window on activation when its palette differs between active and inactive;
    // nothing here draws by the palette's state, and a screen-sized repaint is what the server spares.
    QPalette unchanging = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colourRole = QPalette::ColorRole(role);
        unchanging.setBrush(QPalette::Inactive, colourRole, unchanging.brush(QPalette::Active, colourRole));
    }
    setPalette(unchanging);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    grabRetry_.setInterval(grabRetryMilliseconds);
    connect(&grabRetry_, &QTimer::timeout, this, &CaptureOverlayWindow::tryGrab);
    attach(state);
}

void CaptureOverlayWindow::attach(CaptureOverlayViewState& state) {
    detach();
    state_ = &state;
    loupePixels_ = {};
    lastDamage_.reset();
    actionBar_->hide();
    setGeometry(state.snapshot().screenFrame.toRect());
    stateConnection_ = connect(state_, &CaptureOverlayViewState::changed, this, &CaptureOverlayWindow::applyState);
}

void CaptureOverlayWindow::detach() {
    disconnect(stateConnection_);
    state_ = nullptr;
    loupePixels_ = {};
    lastDamage_.reset();
}

bool CaptureOverlayWindow::event(QEvent* event) {
    // A kept window may still get input queued before it was hidden; without a capture it has no one to tell.
    const bool pointerCrossing = event->type() == QEvent::Enter || event->type() == QEvent::Leave;
    if (!state_ && (event->isInputEvent() || pointerCrossing)) return true;
    return QWidget::event(event);
}

CaptureOverlayWindow::~CaptureOverlayWindow() = default;

void CaptureOverlayWindow::show() { QWidget::show(); }

void CaptureOverlayWindow::makeKeyAndGrab(std::function<void(bool)> done) {
    grabDone_ = std::move(done);
    grabAttempts_ = 0;
    raise();
    activateWindow();
    tryGrab();
}

void CaptureOverlayWindow::tryGrab() {
    ++grabAttempts_;
    const bool granted = X11InputGrab::grab(winId());
    if (!granted && grabAttempts_ < grabAttempts) {
        grabRetry_.start();
        return;
    }
    grabRetry_.stop();
    if (granted) activateWindow();
    if (auto done = std::exchange(grabDone_, nullptr)) done(granted);
}

void CaptureOverlayWindow::hide() {
    grabRetry_.stop();
    grabDone_ = nullptr;
    X11InputGrab::release();
    QWidget::hide();
}

void CaptureOverlayWindow::applyState() {
    setCursor(state_->isSystemCursorHidden() ? QCursor(Qt::BlankCursor) : cursorFor(state_->cursorShape()));
    if (const auto frame = state_->actionBarFrame()) {
        actionBar_->setGeometry(frame->toRect());
        actionBar_->show();
    } else {
        actionBar_->hide();
    }
    // A full-screen repaint per pointer move is too slow on big displays: only what the last and
    // the new picture draw above the dimmed image is repainted, unless the whole picture changed.
    CaptureOverlayPainter::Damage next = CaptureOverlayPainter::damage(*state_);
    if (lastDamage_ && lastDamage_->kind == next.kind)
        update(lastDamage_->region | next.region);
    else
        update();
    lastDamage_ = std::move(next);
}

void CaptureOverlayWindow::paintEvent(QPaintEvent*) {
    if (!state_) return;
    QPainter painter(this);
    // A new backing store (a new window, or one resized) is filled whole by the first frame: its
    // pages are mapped in one call rather than faulted in one by one.
    const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (device && device->devType() == QInternal::Image) {
        // Only its address is needed: bits() could detach it.
        const QImage& store = *static_cast<const QImage*>(device);
        if (store.constBits() != populatedStore_) {
            populatedStore_ = store.constBits();
            ProcessMemory::populate(const_cast<uchar*>(store.constBits()), std::size_t(store.sizeInBytes()));
        }
    }
    CaptureOverlayPainter::paintBackdrop(painter, *state_);
    CaptureOverlayPainter::paint(painter, *state_, loupePixels_);
    painter.end();
    emit framePainted();
}

// Nothing here shows focus: QWidget's own handlers would repaint the whole screen.
void CaptureOverlayWindow::focusInEvent(QFocusEvent*) {}
void CaptureOverlayWindow::focusOutEvent(QFocusEvent*) {}

void CaptureOverlayWindow::keyPressEvent(QKeyEvent* event) {
    if (const auto modifier = modifierOfKey(event->key())) {
        state_->modifiersChanged(event->modifiers() | *modifier);
        return;
    }
    if (!state_->keyDown(overlayKey(*event))) QWidget::keyPressEvent(event);
}

void CaptureOverlayWindow::keyReleaseEvent(QKeyEvent* event) {
    if (const auto modifier = modifierOfKey(event->key())) {
        state_->modifiersChanged(event->modifiers() & ~*modifier);
        return;
    }
    if (!state_->keyUp(overlayKey(*event))) QWidget::keyReleaseEvent(event);
}

void CaptureOverlayWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        state_->rightMouseDown();
    } else if (event->button() == Qt::LeftButton) {
        activateWindow();
        state_->mouseDown(event->position(), event->modifiers(), 1);
    }
}

void CaptureOverlayWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        state_->rightMouseDown();
    else if (event->button() == Qt::LeftButton)
        state_->mouseDown(event->position(), event->modifiers(), 2);
}

void CaptureOverlayWindow::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        state_->mouseDragged(event->position(), event->modifiers());
    else
        state_->mouseMoved(event->position(), event->modifiers());
}

void CaptureOverlayWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) state_->mouseUp(event->position(), event->modifiers());
}

void CaptureOverlayWindow::wheelEvent(QWheelEvent* event) {
    const bool precise = !event->pixelDelta().isNull();
    // Qt counts a notch as 120 and scrolling away from the user as positive, as the wheel steps do here.
    const QPointF delta = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    const bool used = state_->scrollWheel({.position = event->position(),
                                           .delta = delta,
                                           .precise = precise,
                                           .momentum = event->phase() == Qt::ScrollMomentum,
                                           .modifiers = event->modifiers()});
    event->setAccepted(used);
}

void CaptureOverlayWindow::enterEvent(QEnterEvent* event) {
    activateWindow();
    state_->mouseEntered(event->position(), QGuiApplication::queryKeyboardModifiers());
}

void CaptureOverlayWindow::leaveEvent(QEvent*) { state_->mouseExited(); }
