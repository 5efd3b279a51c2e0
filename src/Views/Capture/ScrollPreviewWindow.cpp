/*
 * Hosts the capture panel's content in a window that can switch between refusing the keyboard and
 * taking it. Buttons, keys and the close command all end in the one action callback. Moves made by
 * the session and by dragging both pass through keptOut, which has ScrollPanelLayout shift the
 * frame out of a reserved area while one is set.
 */
#include "Views/Capture/ScrollPreviewWindow.h"

#include "Models/L10n.h"
#include "Models/Capture/ScrollPanelKeys.h"
#include "Models/Capture/ScrollPanelLayout.h"
#include "Platform/X11/CompositingManager.h"
#include "Platform/X11/X11WindowState.h"
#include "Views/Capture/ScrollCapturePanel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

// handleAction_ is declared before content_, so it is already set when the content gets its copy.
ScrollPreviewWindow::ScrollPreviewWindow(ScrollPreview& model, std::function<void(ScrollPanelAction)> handleAction)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      handleAction_(std::move(handleAction)),
      content_(new ScrollCapturePanel(model, handleAction_, this)),
      translucent_(CompositingManager::isRunning()) {
    setWindowTitle(L10n::text(QStringLiteral("滚动截图")));
    setAttribute(Qt::WA_TranslucentBackground, translucent_);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(300, 180);
}

QRectF ScrollPreviewWindow::frame() const { return QRectF(geometry()); }

void ScrollPreviewWindow::setFrame(const QRectF& frame) {
    setGeometry(keptOut(frame).toAlignedRect());
    update();
}

// A new area moves the window at once; clearing it leaves the window where it is.
void ScrollPreviewWindow::keepOutOf(const std::optional<QRectF>& area) {
    keepOut_ = area;
    if (keepOut_) setFrame(frame());
}

QRectF ScrollPreviewWindow::keptOut(const QRectF& frame) const {
    const auto screen = this->screen();
    if (!keepOut_ || !screen) return frame;
    return ScrollPanelLayout::outside(frame, *keepOut_, screen->visibleFrame);
}

void ScrollPreviewWindow::setTakesKeys(bool takesKeys) {
    setAttribute(Qt::WA_ShowWithoutActivating, !takesKeys);
    // Changed on the live window: changing the widget's flags would hide and re-create it.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowDoesNotAcceptFocus, !takesKeys);
    else
        setWindowFlag(Qt::WindowDoesNotAcceptFocus, !takesKeys);
}

void ScrollPreviewWindow::showWithoutActivating() {
    setTakesKeys(false);
    // Creates the native window, without which windowHandle() would be null on the first showing.
    winId();
    // Also after it was hidden for a capture or ordered out.
    X11WindowState::keepOnAllDesktops(windowHandle());
    show();
    raise();
}

void ScrollPreviewWindow::orderOut() { hide(); }

void ScrollPreviewWindow::makeKey() {
    // Focus must be allowed before activateWindow asks for it, as the window was created to refuse
    // it.
    setTakesKeys(true);
    show();
    raise();
    activateWindow();
}

std::optional<ScrollPanelSurface::Screen> ScrollPreviewWindow::screen() const {
    const QScreen* screen = QWidget::screen();
    if (!screen) return std::nullopt;
    return Screen{QRectF(screen->availableGeometry()), screen->devicePixelRatio()};
}

void ScrollPreviewWindow::closeResult() {
    if (handleAction_) handleAction_(ScrollPanelAction::close);
}

void ScrollPreviewWindow::keyPressEvent(QKeyEvent* event) {
    const auto action = ScrollPanelKeys::action(event->modifiers(), event->key());
    if (!action) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat()) return;  // one command per press
    if (handleAction_) handleAction_(*action);
}

void ScrollPreviewWindow::mousePressEvent(QMouseEvent* event) {
    // Presses on the content arrive here because it leaves mouse events unhandled. The pointer at
    // (520, 340) over a window at (500, 300) gives an offset of (20, 40); moving it to (620, 350)
    // then asks for (600, 310).
    if (event->button() == Qt::LeftButton) dragOffset_ = event->globalPosition().toPoint() - pos();
}

void ScrollPreviewWindow::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        move(keptOut(QRectF(event->globalPosition().toPoint() - dragOffset_, QSizeF(size()))).topLeft().toPoint());
}

void ScrollPreviewWindow::resizeEvent(QResizeEvent*) { content_->setGeometry(rect()); }

void ScrollPreviewWindow::paintEvent(QPaintEvent*) {
    // Opaque without a compositor, as the toast is: the panel's own dark glass, fully covering.
    if (!translucent_) QPainter(this).fillRect(rect(), QColor::fromRgbF(0.08f, 0.09f, 0.11f));
}
