#pragma once

#include "support/HangFence.h"

#include <QFutureWatcher>
#include <QObject>
#include <QTest>

// Runs the event loop until every piece of work that `owner` (or an object under it) started off the
// interface thread has come back and been handed over or dropped: the event that proves nothing
// more will arrive. BackgroundWork gives each piece a QFutureWatcher child of its owner, deleted once
// its result is taken.
inline bool waitForBackgroundWork(const QObject& owner, int timeoutMilliseconds = 60000) {
    return QTest::qWaitFor([&owner] { return owner.findChildren<QFutureWatcherBase*>().isEmpty(); },
                           hangFence(timeoutMilliseconds));
}
