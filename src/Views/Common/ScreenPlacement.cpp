#include "Views/Common/ScreenPlacement.h"

#include "Models/WindowFit.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace ScreenPlacement {
namespace {

// Before the window manager has framed a window its frame is unknown: assume a tall title bar and a
// border, so the real frame fits too.
constexpr QMargins assumedFrame{8, 40, 8, 8};

QMargins frameOf(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect client = window.geometry();
    if (!window.isVisible() || outer == client) return assumedFrame;
    return {client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
            outer.bottom() - client.bottom()};
}

const QScreen* screenOf(const QWidget& window) {
    if (window.isVisible()) {
        if (const QScreen* screen = QGuiApplication::screenAt(window.geometry().center())) return screen;
    }
    if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    return QGuiApplication::primaryScreen();
}

void place(QWidget& window, const QRect& client, const QRect& area, const QMargins& frame) {
    // A screen smaller than the window's minimum lowers the minimum, or Qt would keep the larger size.
    const QSize room =
        (area.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom())).expandedTo(QSize(1, 1));
    if (window.minimumWidth() > room.width() || window.minimumHeight() > room.height()) {
        window.setMinimumSize(window.minimumSize().boundedTo(room));
    }
    // The client's place, not the frame's: a move() before the window manager framed the window is
    // read against a frame Qt does not know yet and lands the title bar off screen.
    window.setGeometry(client);
}

}  // namespace

void centreOnScreen(QWidget& window, QSize wanted) {
    const QScreen* screen = screenOf(window);
    if (!screen) return window.resize(wanted);
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    place(window, WindowFit::centredOn(wanted, window.minimumSize(), frame, area, area.center()), area, frame);
}

void centreOver(QWidget& window, const QWidget& anchor) {
    if (!anchor.isVisible() || anchor.isMinimized()) return centreOnScreen(window, window.size());
    const QScreen* screen = QGuiApplication::screenAt(anchor.frameGeometry().center());
    if (!screen) screen = screenOf(anchor);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    place(window,
          WindowFit::centredOn(window.size(), window.minimumSize(), frame, area, anchor.frameGeometry().center()), area,
          frame);
}

void keepOnScreen(QWidget& window) {
    const QScreen* screen = screenOf(window);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    const QRect client = window.geometry();
    const QRect kept = WindowFit::keptInside(client, window.minimumSize(), frame, area);
    if (kept != client) place(window, kept, area, frame);
}

}  // namespace ScreenPlacement
