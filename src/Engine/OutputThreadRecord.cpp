/*
 * Counts noted drawings in two process-wide atomics, so note() can run on several threads at once.
 * The counters are updated and cleared separately, so a reading taken during a drawing may catch
 * them out of step.
 */
#include "Engine/OutputThreadRecord.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace OutputThreadRecord {

namespace {

std::atomic_int all{0};
std::atomic_int onInterfaceThread{0};

}  // namespace

void note() {
    all.fetch_add(1);
    const QCoreApplication* application = QCoreApplication::instance();
    // Without an application object only the total grows.
    if (application && QThread::currentThread() == application->thread()) onInterfaceThread.fetch_add(1);
}

int drawings() { return all.load(); }

int interfaceThreadDrawings() { return onInterfaceThread.load(); }

void reset() {
    all.store(0);
    onInterfaceThread.store(0);
}

}  // namespace OutputThreadRecord
