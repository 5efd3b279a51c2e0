#include "App/KorvaneApp.h"
#include "App/KorvaneLauncher.h"
#include "Models/L10n.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

// Decides, before any window exists, whether this process runs Korvane or hands what it was asked
// to open to the instance that already runs.
int main(int argc, char** argv) {
    const auto fail = [](const QString& description) {
        KorvaneLauncher::log(L10n::text(QStringLiteral("Korvane 启动失败：%@"), description));
        return 1;
    };
    if (const auto prepared = KorvaneLauncher::prepareInstanceDirectory(); !prepared) return fail(prepared.error());
    const auto lock = KorvaneLauncher::acquireInstanceLock();
    if (!lock) return fail(lock.error());
    if (*lock == KorvaneLauncher::LockResult::acquired) return KorvaneApp::main(argc, argv);

    // A second launch: no display is needed, nothing is shown.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return KorvaneLauncher::forwardLaunch({}, arguments, QDir::currentPath());
}
