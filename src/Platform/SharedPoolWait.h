#pragma once

#include <QThread>
#include <QThreadPool>

// Held while a task of Qt's shared pool waits for threads it started. Qt's image conversions and
// smooth scaling on those threads split their work into parts queued on that same pool and wait for
// them; on a machine with few cores every slot of the pool can be such a waiting task, and nothing
// would ever run the parts. The waiting task lends its slot back for as long as it waits.
class SharedPoolWait {
public:
    SharedPoolWait() : lent_(QThreadPool::globalInstance()->contains(QThread::currentThread())) {
        if (lent_) QThreadPool::globalInstance()->releaseThread();
    }
    ~SharedPoolWait() {
        if (lent_) QThreadPool::globalInstance()->reserveThread();
    }
    SharedPoolWait(const SharedPoolWait&) = delete;
    SharedPoolWait& operator=(const SharedPoolWait&) = delete;

private:
    const bool lent_;
};
