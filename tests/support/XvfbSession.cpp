#include "support/XvfbSession.h"

#include "support/XTools.h"

#include <QTemporaryFile>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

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
    // Xvfb picks a free display itself and writes its number once it accepts connections: parallel
    // test programs can never end up sharing one server. A start that fails on a busy machine (many
    // servers starting at once) is tried again; what Xvfb said is shown when no try succeeds.
    std::unique_ptr<QProcess> server;
    int number = 0;
    QByteArray complaints;
    for (int attempt = 0; attempt < 3 && !server; ++attempt) {
        auto candidate = std::make_unique<QProcess>();
        dieWithParent(*candidate);
        QTemporaryFile errors;
        errors.open();
        candidate->setStandardErrorFile(errors.fileName());
        candidate->start(QStringLiteral("Xvfb"),
                         {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), options.screenSize, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                          QStringLiteral("+extension"), QStringLiteral("RANDR")});
        QByteArray announced;
        while (!announced.contains('\n') && candidate->waitForReadyRead(30000))
            announced += candidate->readAllStandardOutput();
        bool numbered = false;
        number = announced.trimmed().toInt(&numbered);
        if (numbered) {
            server = std::move(candidate);  // its later warnings go to the file unlinked with this scope
            break;
        }
        candidate->kill();
        candidate->waitForFinished(2000);
        complaints += errors.readAll();
    }
    if (!server) {
        std::fputs(complaints.constData(), stderr);
        return;
    }
    server_ = std::move(server);
    display_ = QStringLiteral(":%1").arg(number);
    qputenv("DISPLAY", display_.toLocal8Bit());
    if (options.withWindowManager) {
        windowManager_ = std::make_unique<QProcess>();
        dieWithParent(*windowManager_);
        windowManager_->setStandardOutputFile(QProcess::nullDevice());
        windowManager_->setStandardErrorFile(QProcess::nullDevice());
        windowManager_->start(QStringLiteral("openbox"), {});
        windowManager_->waitForStarted(5000);
        // Windows mapped before openbox manages the screen are never managed (no focus, no frame), and
        // every test that needs focus fails then: wait long on a busy machine, and say so when it never came.
        if (!XTools::waitUntil(windowManagerIsRunning, 60000))
            std::fputs("openbox did not manage the screen within 60 s: focus and window tests will fail\n", stderr);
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
    if (previousDisplay_.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", previousDisplay_);
}
