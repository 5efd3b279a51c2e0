#include "Platform/Desktop/AppRelaunch.h"

#include <QCoreApplication>
#include <QProcess>

namespace AppRelaunch {

QStringList shellArguments(const QString& executable, qint64 pid) {
    // Positional arguments keep the path and the pid out of the script text.
    return {QStringLiteral("-c"), QStringLiteral("while kill -0 \"$2\" 2>/dev/null; do sleep 0.1; done; exec \"$1\""),
            QStringLiteral("_"), executable, QString::number(pid)};
}

void relaunch() {
    const QString executable = QCoreApplication::applicationFilePath();
    QProcess::startDetached(QStringLiteral("/bin/sh"), shellArguments(executable, QCoreApplication::applicationPid()));
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace AppRelaunch
