#include "Platform/Desktop/AppRelaunch.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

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

    QProcess old;
    old.start(QStringLiteral("sleep"), {QStringLiteral("0.6")});
    ASSERT_TRUE(old.waitForStarted());
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), AppRelaunch::shellArguments(program, old.processId()));
    ASSERT_TRUE(shell.waitForStarted());
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(marker)) << "started while the old process still ran";
    old.waitForFinished();
    EXPECT_TRUE(shell.waitForFinished(5000));
    EXPECT_TRUE(QFile::exists(marker));
}
