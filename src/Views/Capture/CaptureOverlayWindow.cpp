#include "Views/Capture/CaptureOverlayWindow.h"

#include "Platform/Hotkeys/KeyCodeTable.h"
#include "Platform/Desktop/ProcessMemory.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Platform/X11/X11InputGrab.h"
#include "Platform/X11/X11WindowBackdrop.h"
#include "State/Capture/CaptureOverlayViewState.h"
#include "Views/Capture/CaptureFloatingActionBar.h"
#include "Views/Capture/CaptureOverlayPainter.h"

#include <QBackingStore>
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
    // The whole-window update showing queues: exposures paint what lies above the server's backdrop.
    if (event->type() == QEvent::UpdateLater && std::exchange(showUpdatePending_, false) && serverShowsBackdrop())
        return true;
    return QWidget::event(event);
}

bool CaptureOverlayWindow::eventFilter(QObject* watched, QEvent* event) {
    // The server draws the exposed part of the backdrop. As Qt would on an exposure, the window counts
    // as mapped from here (Qt paints nothing before), and what is due is painted: what lies above the
    // backdrop, once for the exposures of one map (Qt reports the map and each X exposure).
    if (watched == filteredWindow_ && event->type() == QEvent::Expose && serverShowsBackdrop() &&
        windowHandle()->isExposed()) {
        // The exposed region is still the one to draw; Qt only stopped handing it to widgets.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        drawServerBackdrop(static_cast<QExposeEvent*>(event)->region());
        QT_WARNING_POP
        // Sized here, not before the map: with the store the server makes a window-sized pixmap of its
        // own, whose allocation would hold the map back. Sized before Qt paints, or Qt repaints it whole.
        if (QBackingStore* store = backingStore(); store && store->size() != size()) store->resize(size());
        setAttribute(Qt::WA_Mapped);
        update(CaptureOverlayPainter::drawnAbove(*state_));
        // Updates marked before the window counted as mapped wait for a request of their own.
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool CaptureOverlayWindow::serverShowsBackdrop() const {
    return state_ && serverBackdrop_ && serverLook_ == CaptureOverlayPainter::backdrop(*state_);
}

void CaptureOverlayWindow::drawServerBackdrop(const QRegion& area) const {
    const qreal scale = devicePixelRatio();
    const auto inPixels = [scale](const QRectF& r) {
        return QRectF(r.topLeft() * scale, r.size() * scale).toAlignedRect();
    };
    QRegion pixels;
    for (const QRect& r : area) pixels += inPixels(r);
    serverBackdrop_->draw(pixels, serverLook_.dim, inPixels(serverLook_.bright));
}

CaptureOverlayWindow::~CaptureOverlayWindow() = default;

void CaptureOverlayWindow::show() {
    if (isVisible() || !state_) {
        QWidget::show();
        return;
    }
    // The X server draws the frozen screen on every exposure, from the memory it was grabbed into, so
    // the first frame copies no full screen of pixels: we paint only what lies above it.
    const WId window = winId();
    if (windowHandle() && windowHandle() != filteredWindow_) {
        filteredWindow_ = windowHandle();
        filteredWindow_->installEventFilter(this);
    }
    serverLook_ = CaptureOverlayPainter::backdrop(*state_);
    serverBackdrop_.reset();
    if (!serverLook_.zoomed) serverBackdrop_ = X11WindowBackdrop::create(window, state_->snapshot().image);
    backdropIntact_ = serverBackdrop_ != nullptr;
    if (!serverBackdrop_) {
        QWidget::show();
        return;
    }
    // Showing marks the whole window for painting: not while the server paints it.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    showUpdatePending_ = true;
    QWidget::show();
    setAttribute(Qt::WA_UpdatesDisabled, false);
}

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
    // The server lets the frozen screen go; a kept window gets the next one's.
    serverBackdrop_.reset();
    showUpdatePending_ = false;
    backdropIntact_ = false;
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
    // While the window shows the server's backdrop, a new kind of picture on the same backdrop
    // repaints only what lay and lies above it.
    const bool onServerBackdrop = backdropIntact_ && serverShowsBackdrop();
    if (lastDamage_ && lastDamage_->kind == next.kind)
        update(lastDamage_->region | next.region);
    else if (onServerBackdrop)
        update((lastDamage_ ? lastDamage_->region : QRegion()) | CaptureOverlayPainter::drawnAbove(*state_));
    else
        update();
    backdropIntact_ = onServerBackdrop;
    lastDamage_ = std::move(next);
}

void CaptureOverlayWindow::paintEvent(QPaintEvent*) {
    if (!state_) return;
    QPainter painter(this);
    // A new backing store (a new window, or one resized) has its pages mapped in one call rather than
    // faulted in one by one: even the first frame's thin lines and bands touch a page in most rows.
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
