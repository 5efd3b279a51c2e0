#include "Platform/X11/OwnWindowsHider.h"

#include "Platform/Desktop/WaitClock.h"
#include "Platform/X11/X11RepaintWatcher.h"
#include "Platform/X11/X11UnmapWatcher.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <utility>

namespace {

// The server answers within milliseconds; this bounds a window manager that never does.
constexpr std::chrono::milliseconds longestWait(400);

}  // namespace

OwnWindowsHider::OwnWindowsHider(WaitClock& clock) : clock_(clock) {}

OwnWindowsHider::OwnWindowsHider() : OwnWindowsHider(WaitClock::system()) {}

OwnWindowsHider::~OwnWindowsHider() { restoreOwnWindows(); }

void OwnWindowsHider::hideOwnWindows() {
    QList<QWindow*> shown;
    QList<std::uintptr_t> ids;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // Nothing of a minimised window shows: hiding it would only take it off the taskbar.
        if (!window->isVisible() || window->visibility() == QWindow::Minimized) continue;
        shown.append(window);
        ids.append(window->winId());
    }
    if (shown.isEmpty()) return;
    // Watching starts before the first hide, so no unmap or drawing goes unseen. Without a
    // compositor the windows below repaint what we uncover in their own time.
    X11UnmapWatcher watcher(ids);
    X11RepaintWatcher repaint(watcher.area(), watcher.frames());
    for (QWindow* window : std::as_const(shown)) {
        window->hide();
        hidden_.append(window);
    }
    if (!watcher.wait(longestWait)) qWarning("Korvane: our windows were still on the screen when it was read");
    repaint.waitSettled(X11RepaintWatcher::usualQuiet, X11RepaintWatcher::usualDeadline, clock_);
}

void OwnWindowsHider::restoreOwnWindows() {
    for (const QPointer<QWindow>& window : std::exchange(hidden_, {})) {
        if (window) window->show();
    }
}
