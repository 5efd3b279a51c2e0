/*
 * Matches the pointer against whole screen geometries, so a pointer resting on a taskbar still
 * finds its screen, then answers with the available geometry, which leaves taskbars out.
 */
#include "Views/Capture/PointerScreen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace PointerScreen {

QRectF visibleFrame() {
    const QPoint pointer = QCursor::pos();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (screen->geometry().contains(pointer)) return screen->availableGeometry();
    }
    if (QScreen* primary = QGuiApplication::primaryScreen()) return primary->availableGeometry();
    return screens.isEmpty() ? QRectF(0, 0, 1440, 900) : QRectF(screens.first()->availableGeometry());
}

}  // namespace PointerScreen
