#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace ContinueWhileAlive {

// Hands `future`'s result to `done` on the interface thread, later (never inside the caller), and
// only while `context` lives. QFuture::then(context, …) checks its context on the worker thread after
// waking those waiting for the work: a context destroyed in that gap aborts the program or races its
// own destruction. Here the guard is read on the interface thread alone.
template <typename T, typename Done>
void then(QFuture<T> future, QObject* context, Done done) {
    future.then([guard = QPointer<QObject>(context), done = std::move(done)](const T& result) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, result]() mutable {
            if (guard) done(result);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace ContinueWhileAlive
