#include "Platform/X11/OwnWindowsHider.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

#include <utility>

namespace {

// Long enough for the server to unmap and for the windows below to repaint what they showed.
constexpr int settleMilliseconds = 80;

void settle() {
    QDeadlineTimer deadline(settleMilliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
}

}  // namespace

OwnWindowsHider::~OwnWindowsHider() { restoreOwnWindows(); }

void OwnWindowsHider::hideOwnWindows() {
    bool hidAny = false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible()) continue;
        window->hide();
        hidden_.append(window);
        hidAny = true;
    }
    if (hidAny) settle();
}

void OwnWindowsHider::restoreOwnWindows() {
    for (const QPointer<QWindow>& window : std::exchange(hidden_, {})) {
        if (window) window->show();
    }
}
