#include "App/KorvaneApp.h"
#include "App/KorvaneCommandLine.h"
#include "App/KorvaneLauncher.h"
#include "Models/L10n.h"
#include "Platform/Desktop/ProcessMemory.h"

#include <QDir>
#include <QStringList>

#include <cstdio>

namespace {

int print(std::FILE* stream, const QString& text, int status) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    return status;
}

}  // namespace

// Decides, before any window exists, whether this process runs Korvane or hands what it was asked
// to open to the instance that already runs.
int main(int argc, char** argv) {
    ProcessMemory::configureAllocator();
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    // First, so every message below speaks the interface language; the central state records it.
    KorvaneApp::chooseInterfaceLanguage();

    // Help, version and a mistyped command line answer without starting or reaching anything.
    const KorvaneCommandLine::Outcome command = KorvaneCommandLine::read(arguments, QDir::currentPath());
    switch (command.action) {
    case KorvaneCommandLine::Action::printHelp:
    case KorvaneCommandLine::Action::printVersion: return print(stdout, command.message, command.exitStatus);
    case KorvaneCommandLine::Action::refuse: return print(stderr, command.message, command.exitStatus);
    case KorvaneCommandLine::Action::run: break;
    }

    const auto fail = [](const QString& description) {
        KorvaneLauncher::log(L10n::text(QStringLiteral("Korvane 启动失败：%@"), description));
        return 1;
    };
    if (const auto prepared = KorvaneLauncher::prepareInstanceDirectory(); !prepared) return fail(prepared.error());
    const auto lock = KorvaneLauncher::acquireInstanceLock();
    if (!lock) return fail(lock.error());
    const auto runInstance = [&] {
        // Qt would abort without a display, with advice that does not apply.
        if (!KorvaneCommandLine::hasDisplay(arguments)) {
            return print(stderr, KorvaneCommandLine::noDisplayMessage(arguments.value(0)), 1);
        }
        return KorvaneApp::main(argc, argv);
    };
    if (*lock == KorvaneLauncher::LockResult::acquired) return runInstance();

    // A second launch: no display is needed, nothing is shown while the running instance takes the
    // request. An instance that was quitting ends without taking it: then this process is Korvane.
    if (const auto status = KorvaneLauncher::forwardLaunch({}, arguments, QDir::currentPath())) return *status;
    return runInstance();
}
