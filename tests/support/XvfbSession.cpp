#include "support/XvfbSession.h"

#include "support/XTools.h"

#include <QFile>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// A test program that aborts (a sanitizer stop, a crash) must not leave its X server running.
void dieWithParent(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// A EWMH window manager announces itself on the root window.
bool windowManagerIsRunning() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    xprop.waitForFinished(5000);
    return xprop.readAllStandardOutput().contains("window id");
}

}  // namespace

XvfbSession::XvfbSession() : XvfbSession(Options{}) {}

XvfbSession::XvfbSession(const Options& options) {
    previousDisplay_ = qgetenv("DISPLAY");
    // Spread candidates by pid so parallel test programs rarely collide; a taken display makes
    // Xvfb exit at once and the next candidate is tried.
    const int first = 300 + static_cast<int>(getpid() % 500);
    for (int attempt = 0; attempt < 60 && display_.isEmpty(); ++attempt) {
        const int number = first + attempt;
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))) continue;
        auto server = std::make_unique<QProcess>();
        dieWithParent(*server);
        server->setStandardOutputFile(QProcess::nullDevice());
        server->setStandardErrorFile(QProcess::nullDevice());
        server->start(QStringLiteral("Xvfb"),
                      {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                       options.screenSize, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                       QStringLiteral("+extension"), QStringLiteral("RANDR")});
        if (!server->waitForStarted(5000)) continue;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        const bool up = XTools::waitUntil([&] { return QFile::exists(socket) || server->state() == QProcess::NotRunning; }, 10000);
        if (!up || server->state() == QProcess::NotRunning) {
            server->kill();
            server->waitForFinished(2000);
            continue;
        }
        server_ = std::move(server);
        display_ = QStringLiteral(":%1").arg(number);
    }
    if (display_.isEmpty()) return;
    qputenv("DISPLAY", display_.toLocal8Bit());
    if (options.withWindowManager) {
        windowManager_ = std::make_unique<QProcess>();
        dieWithParent(*windowManager_);
        windowManager_->setStandardOutputFile(QProcess::nullDevice());
        windowManager_->setStandardErrorFile(QProcess::nullDevice());
        windowManager_->start(QStringLiteral("openbox"), {});
        windowManager_->waitForStarted(5000);
        // Windows mapped before openbox manages the screen are never managed (no focus, no frame).
        XTools::waitUntil(windowManagerIsRunning, 15000);
    }
}

XvfbSession::~XvfbSession() {
    for (auto* process : {windowManager_.get(), server_.get()}) {
        if (!process) continue;
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
    if (previousDisplay_.isEmpty()) qunsetenv("DISPLAY");
    else qputenv("DISPLAY", previousDisplay_);
}
