#pragma once

#include <QObject>

// The desktop session's screen lock and the machine's sleep over D-Bus: the screen saver's
// ActiveChanged and logind's PrepareForSleep. Without a bus nothing is ever locked or announced.
class SessionLockWatcher final : public QObject {
    Q_OBJECT
public:
    explicit SessionLockWatcher(QObject* parent = nullptr);

    // Asks the screen saver now; false when no one answers.
    static bool isLocked();

signals:
    // The screen was locked or the machine is going to sleep.
    void interrupted();

private slots:
    void onScreenSaverActive(bool active);
    void onPrepareForSleep(bool sleeping);
};
