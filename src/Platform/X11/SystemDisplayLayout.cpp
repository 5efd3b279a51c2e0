/*
 * Takes a snapshot of Qt's screens, primary screen and pointer position at the moment of the call.
 */
#include "Platform/X11/SystemDisplayLayout.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace SystemDisplayLayout {
namespace {

DisplayLayout::Screen described(const QScreen& screen) {
    return {screen.name(), screen.geometry(), screen.devicePixelRatio()};
}

}  // namespace

DisplayLayout current() {
    DisplayLayout layout;
    for (const QScreen* screen : QGuiApplication::screens()) layout.screens.append(described(*screen));
    // Without a primary screen, layout.primary keeps its initial value.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) layout.primary = described(*primary);
    layout.pointer = QCursor::pos();
    return layout;
}

}  // namespace SystemDisplayLayout
