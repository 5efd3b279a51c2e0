#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString xdotool(const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(15000);
    if (exitCode) *exitCode = process.exitCode();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QString visibleMainWindow() {
    int exitCode = 0;
    const QString id =
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Korvane$")},
                &exitCode);
    return exitCode == 0 ? id.section(u'\n', 0, 0) : QString();
}

bool waitUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 100; ++i) {
        if (condition()) return true;
        QThread::msleep(100);
    }
    return false;
}

QProcessEnvironment privateEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

}  // namespace

TEST(MainWindowActivationXTest, LoginLaunchKeepsTheMainWindowHidden) {
    QTemporaryDir home;
    QProcess instance;
    instance.setProcessEnvironment(privateEnvironment(home));
    instance.start(QStringLiteral(KORVANE_BINARY), {QStringLiteral("--autostart")});
    ASSERT_TRUE(instance.waitForStarted());
    QThread::msleep(2500);
    EXPECT_EQ(instance.state(), QProcess::Running);
    EXPECT_TRUE(visibleMainWindow().isEmpty());
    instance.kill();
    instance.waitForFinished(5000);
}

TEST(MainWindowActivationXTest, ClosingTheLastWindowQuitsOnlyWhenNotKeptRunning) {
    for (const bool keepRunning : {false, true}) {
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("org.korvane.Korvane"));
        QFile settings(home.filePath(QStringLiteral("org.korvane.Korvane/Korvane.json")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral(R"({"korvane.settings.keepRunningInMenuBar": {"type": "bool", "value": %1}})")
                           .arg(keepRunning ? u"true" : u"false")
                           .toUtf8());
        settings.close();

        QProcess instance;
        instance.setProcessEnvironment(privateEnvironment(home));
        instance.start(QStringLiteral(KORVANE_BINARY), {});
        QString window;
        ASSERT_TRUE(waitUntil([&] { return !(window = visibleMainWindow()).isEmpty(); }));
        // A real key press, so the window manager closes the window as a user would.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                 QStringLiteral("alt+F4")});
        if (keepRunning) EXPECT_FALSE(instance.waitForFinished(3000));
        else EXPECT_TRUE(instance.waitForFinished(20000));
        instance.kill();
        instance.waitForFinished(5000);
    }
}

TEST(MainWindowActivationXTest, SecondLaunchBringsTheMainWindowForward) {
    QTemporaryDir home;
    const QProcessEnvironment environment = privateEnvironment(home);
    QProcess instance;
    instance.setProcessEnvironment(environment);
    instance.start(QStringLiteral(KORVANE_BINARY), {});

    QString window;
    ASSERT_TRUE(waitUntil([&] { return !(window = visibleMainWindow()).isEmpty(); }))
        << xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("Korvane")}).toStdString()
        << " state " << instance.state() << " " << instance.readAllStandardError().toStdString();
    const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), window});
    EXPECT_TRUE(geometry.contains(QStringLiteral("Geometry: 1240x820"))) << geometry.toStdString();

    xdotool({QStringLiteral("windowminimize"), window});
    ASSERT_TRUE(waitUntil([] { return visibleMainWindow().isEmpty(); }));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(KORVANE_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitUntil([] { return !visibleMainWindow().isEmpty(); }));

    instance.kill();
    instance.waitForFinished(5000);
}
