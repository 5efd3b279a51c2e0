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
    // test programs can never end up sharing one server. It must not reset when its last client
    // leaves: openbox connecting just as the xprop that looks for it left was dropped in the reset
    // ("Failed to open the display"). A start that fails on a busy machine (many servers starting at
    // once) is tried again; what Xvfb said is shown when no try succeeds.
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
                          QStringLiteral("-noreset"), QStringLiteral("+extension"), QStringLiteral("RANDR")});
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
    if (options.withWindowManager) startWindowManager();
}

// Windows mapped before openbox manages the screen are never managed (no focus, no frame), and every
// test that needs focus fails then. Should openbox exit, it is started again; what it said (on
// standard output) is shown when no try succeeds.
void XvfbSession::startWindowManager() {
    QByteArray complaints;
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto candidate = std::make_unique<QProcess>();
        dieWithParent(*candidate);
        QTemporaryFile errors;
        errors.open();
        candidate->setProcessChannelMode(QProcess::MergedChannels);
        candidate->setStandardOutputFile(errors.fileName());
        candidate->start(QStringLiteral("openbox"), {});
        candidate->waitForStarted(5000);
        bool exited = false;
        const bool managing = XTools::waitUntil(
            [&] {
            exited = candidate->state() == QProcess::NotRunning || candidate->waitForFinished(0);
            return exited || windowManagerIsRunning();
            },
            60000);
        if (managing && !exited) {
            windowManager_ = std::move(candidate);  // its later warnings go to the file unlinked with this scope
            return;
        }
        candidate->kill();
        candidate->waitForFinished(2000);
        complaints += QStringLiteral("openbox try %1 (exit code %2): ")
                          .arg(attempt + 1)
                          .arg(candidate->exitCode())
                          .toLocal8Bit() +
                      errors.readAll() + '\n';
        // A window manager that died leaves its check window's id on the root window.
        QProcess::execute(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-remove"),
                                                    QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    }
    std::fputs(complaints.constData(), stderr);
    std::fputs("openbox did not manage the screen in 3 tries: focus and window tests will fail\n", stderr);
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
