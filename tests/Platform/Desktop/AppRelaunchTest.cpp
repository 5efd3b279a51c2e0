#include "Platform/Desktop/AppRelaunch.h"
#include "support/HangFence.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The processes whose parent is `parent`, as the kernel lists them now.
QSet<qint64> childrenOf(qint64 parent) {
    QSet<qint64> children;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // pid (name) state ppid …: the name may hold spaces, the last ')' ends it.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[1].toLongLong() == parent) children.insert(pid.toLongLong());
    }
    return children;
}

}  // namespace

TEST(AppRelaunchTest, WaitsForTheOldProcessToEnd) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The "executable" has a space and a quote in its path: it must reach exec untouched.
    const QString marker = dir.filePath(QStringLiteral("started"));
    const QString program = dir.filePath(QStringLiteral("new 'instance'.sh"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The old instance runs until its input is closed.
    QProcess old;
    old.start(QStringLiteral("cat"), {});
    ASSERT_TRUE(old.waitForStarted());
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), AppRelaunch::shellArguments(program, old.processId()));
    ASSERT_TRUE(shell.waitForStarted());
    // Two of the shell's pauses between looks, each begun after finding the old process alive.
    QSet<qint64> pauses;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
        pauses += childrenOf(shell.processId());
        return pauses.size() >= 2 || QFile::exists(marker);
        },
        hangFence(60000)));
    EXPECT_FALSE(QFile::exists(marker)) << "started while the old process still ran";
    old.closeWriteChannel();
    ASSERT_TRUE(old.waitForFinished());
    EXPECT_TRUE(shell.waitForFinished(60000));
    EXPECT_TRUE(QFile::exists(marker));
}
