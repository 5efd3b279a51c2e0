/*
 * Shows one short message at a time in a single window that is made on first use and then reused.
 * show() sets the text and geometry, restores full opacity and starts the 2.1 s wait; when that
 * timer fires, fade() starts the opacity animation together with a 0.2 s timer, and this second
 * timer hides the window. A show() during any of these steps stops the fade and begins the wait
 * again, so the newest message gets its full time.
 */
#include "Views/Capture/CaptureFloatingToastController.h"

#include "Models/Capture/CaptureOverlayLayout.h"
#include "Platform/X11/CompositingManager.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Platform/X11/X11WindowState.h"
#include "Views/Capture/PointerScreen.h"
#include "Views/Common/StudioFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QWidget>

namespace {

constexpr double pillHeight = CaptureOverlayLayout::toastHeight;
constexpr std::chrono::milliseconds shownTime(2100);
constexpr std::chrono::milliseconds fadeTime(200);  // then it goes

QFont toastFont() { return StudioFonts::system(12.5, QFont::Medium); }

// The pill itself: translucent over a compositor, opaque with the same colours (and the pill's shape
// as the window's) without one, so no black corners ever show.
class ToastPanel final : public QWidget {
public:
    ToastPanel()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                               Qt::NoDropShadowWindowHint) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The member's initialiser has already run when the constructor body starts, so the value
        // is valid here.
        setAttribute(Qt::WA_TranslucentBackground, translucent_);
    }

    void configure(const QString& message, const QString& symbol) {
        message_ = message;
        symbol_ = symbol;
        update();
    }

    const QString& message() const { return message_; }
    bool isTranslucent() const { return translucent_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double alpha = translucent_ ? 0.94 : 1.0;
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), pillHeight / 2, pillHeight / 2);
        painter.fillPath(pill, QColor::fromRgbF(0.09f, 0.10f, 0.125f, float(alpha)));
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.16f), 1));
        painter.drawPath(pill);
        // A symbol with no icon name is left out; the text keeps its place.
        if (!SymbolIcons::breezeName(symbol_).isEmpty()) {
            SymbolIcons::paint(painter, QRectF(14, 11, 16, 16), symbol_, QColor::fromRgbF(0.28f, 0.62f, 1.0f));
        }
        const QFontMetricsF metrics(toastFont());
        // 36 pt on the left clear the symbol, which ends at 14 + 16 = 30, and 12 pt stay free on
        // the right. A message wider than the rest is elided in the middle, keeping its start and
        // end.
        const QRectF label(36, (pillHeight - metrics.height()) / 2, width() - 48, metrics.height());
        painter.setFont(toastFont());
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(message_, Qt::ElideMiddle, label.width()));
    }

private:
    // Read once when the panel is made. The window attribute, the fill's opacity and the mask in
    // show() must agree, so all three use this one value.
    const bool translucent_ = CompositingManager::isRunning();
    QString message_;
    QString symbol_;
};

}  // namespace

CaptureFloatingToastController& CaptureFloatingToastController::shared() {
    static CaptureFloatingToastController* controller = new CaptureFloatingToastController;  // lives for the run
    return *controller;
}

CaptureFloatingToastController::CaptureFloatingToastController() {
    fadeAnimation_.setPropertyName("windowOpacity");
    fadeAnimation_.setDuration(int(fadeTime.count()));
    fadeAnimation_.setEndValue(0.0);
    // Makes both timers, which show() and fade() use without a null check.
    setTimerSource(TimerSource::system());
}

void CaptureFloatingToastController::setTimerSource(TimerSource& timers) {
    dismissTimer_ = timers.makeTimer(false, [this] { fade(); });
    fadeTimer_ = timers.makeTimer(false, [this] {
        if (panel_) panel_->hide();
    });
}

void CaptureFloatingToastController::ensurePanel() {
    // The QPointer turns null if the window is deleted elsewhere, in which case the next toast
    // makes a new one.
    if (!panel_) panel_ = new ToastPanel;
}

void CaptureFloatingToastController::show(const QString& message, const QString& symbol) {
    ensurePanel();
    // Valid because ensurePanel() is the one place that sets panel_, and it makes a ToastPanel.
    auto* panel = static_cast<ToastPanel*>(panel_.data());
    panel->configure(message, symbol);
    const double width = CaptureOverlayLayout::toastWidth(QFontMetricsF(toastFont()).horizontalAdvance(message));
    const QRect frame = CaptureOverlayLayout::toastFrame(width, PointerScreen::visibleFrame()).toRect();
    panel->setGeometry(frame);
    if (!panel->isTranslucent()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), frame.size()), pillHeight / 2, pillHeight / 2);
        // The mask depends on the window's size, which follows the message, so it is made anew for
        // each toast.
        panel->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    // The stop must come before the opacity is restored, or a running fade would overwrite it. A
    // finished fade has left the opacity at 0.
    fadeAnimation_.stop();
    panel->setWindowOpacity(1);
    // Read before show(), which changes it: the desktop request is made when the window newly
    // appears, not when a visible toast changes its text.
    const bool wasVisible = panel->isVisible();
    panel->show();
    panel->raise();
    if (!wasVisible) X11WindowState::joinAllDesktops(panel->winId());
    // A newer toast restarts the wait; the older one's timers never hide it.
    fadeTimer_->stop();
    dismissTimer_->start(shownTime);
}

void CaptureFloatingToastController::fade() {
    // Opacity only shows through a compositor; without one the toast just goes after the fade time.
    fadeAnimation_.setTargetObject(panel_);
    // No start value is set, so the animation runs from the current opacity down to 0.
    fadeAnimation_.start();
    fadeTimer_->start(fadeTime);
}
