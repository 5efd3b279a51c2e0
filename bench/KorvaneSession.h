#pragma once

#include "support/XvfbSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <functional>
#include <initializer_list>

// Driving Korvane as a user does, for the benchmarks that run it as its own process.
namespace KorvaneSession {

inline void press(const char* keys) {
    QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
}

// Presses `keys` until `done`, a second for each press (a key reaches an overlay only once it holds
// the keyboard, a hot key only once launching is done); false when it never came.
inline bool pressUntil(const char* keys, const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs) {
        press(keys);
        for (int i = 0; i < 100 && !done(); ++i) QThread::msleep(10);
    }
    return done();
}

// Runs this program once more for each screen size ("1920x1080x24"), each time on a new Xvfb with a
// window manager: a Qt program keeps the display it started on. Returns the exit status for main.
inline int runOncePerScreenSize(const QStringList& arguments, std::initializer_list<const char*> sizes,
                                const char* childVariable) {
    for (const char* size : sizes) {
        XvfbSession xserver(XvfbSession::Options{.withWindowManager = true, .screenSize = QString::fromLatin1(size)});
        if (!xserver.isRunning()) {
            std::fprintf(stderr, "could not start Xvfb\n");
            return 1;
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), arguments.mid(1));
        child.waitForFinished(-1);
    }
    return 0;
}

}  // namespace KorvaneSession
