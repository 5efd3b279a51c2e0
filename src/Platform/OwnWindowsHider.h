#pragma once

#include <QList>
#include <QPointer>
#include <QWindow>

// X11 cannot leave a program's own windows out of a screen grab: this hides every visible
// top-level window of ours while it lives, waits until the windows below have been redrawn, and
// shows them again at the end.
class OwnWindowsHider {
public:
    OwnWindowsHider();
    ~OwnWindowsHider();
    OwnWindowsHider(const OwnWindowsHider&) = delete;
    OwnWindowsHider& operator=(const OwnWindowsHider&) = delete;

private:
    QList<QPointer<QWindow>> m_hidden;
};
