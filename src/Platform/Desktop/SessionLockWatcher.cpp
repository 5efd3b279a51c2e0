/*
 * Subscribes to two D-Bus signals, one on the session bus and one on the system bus, and folds
 * both into interrupted(). Either bus may be absent without affecting the other. isLocked() is
 * independent of these subscriptions: it asks afresh and keeps no state.
 */
#include "Platform/Desktop/SessionLockWatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

const QString saverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString saverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString saverInterface = QStringLiteral("org.freedesktop.ScreenSaver");

}  // namespace

SessionLockWatcher::SessionLockWatcher(QObject* parent) : QObject(parent) {
    if (QDBusConnection session = QDBusConnection::sessionBus(); session.isConnected()) {
        // The slot is named by string and matched at run time, so its bool parameter must stay in
        // step with the signal's argument.
        session.connect(saverService, saverPath, saverInterface, QStringLiteral("ActiveChanged"), this,
                        SLOT(onScreenSaverActive(bool)));
    }
    if (QDBusConnection system = QDBusConnection::systemBus(); system.isConnected()) {
        system.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                       SLOT(onPrepareForSleep(bool)));
    }
}

bool SessionLockWatcher::isLocked() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(saverService, saverPath, saverInterface, QStringLiteral("GetActive"));
    // A short wait: a missing screen saver must not hold up the capture.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 300);
    // An error, a timeout after 300 ms or an empty reply all count as unlocked.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

void SessionLockWatcher::onScreenSaverActive(bool active) {
    if (active) emit interrupted();
}

// The signal comes again with false on waking, which is ignored.
void SessionLockWatcher::onPrepareForSleep(bool sleeping) {
    if (sleeping) emit interrupted();
}
