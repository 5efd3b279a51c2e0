#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// An install into a fresh prefix gives the program, a launcher that starts that very program, and
// the icon the launcher names, where the desktop looks for them.
TEST(DesktopIntegrationTest, InstallGivesLauncherProgramAndIcon) {
    QTemporaryDir prefix(QDir::tempPath() + QStringLiteral("/korvane prefix-XXXXXX"));  // a space, as a home may have
    QProcess install;
    install.start(QStringLiteral(KORVANE_CMAKE), {QStringLiteral("--install"), QStringLiteral(KORVANE_BUILD_DIR),
                                                  QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString program = prefix.path() + QStringLiteral("/bin/korvane");
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    QSvgRenderer icon(prefix.path() + QStringLiteral("/share/icons/hicolor/scalable/apps/org.korvane.Korvane.svg"));
    EXPECT_TRUE(icon.isValid());

    QFile entry(prefix.path() + QStringLiteral("/share/applications/org.korvane.Korvane.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(u'\n')) {
        if (const qsizetype at = line.indexOf(u'='); at > 0) keys[line.left(at)] = line.mid(at + 1);
    }
    EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keys.value(QStringLiteral("Name")), QStringLiteral("Korvane"));
    EXPECT_EQ(keys.value(QStringLiteral("Icon")), QStringLiteral("org.korvane.Korvane"));
    EXPECT_EQ(keys.value(QStringLiteral("Exec")), u'"' + program + QStringLiteral("\" %F"));
    // The window class Qt gives our windows, so the desktop groups them under the launcher.
    EXPECT_EQ(keys.value(QStringLiteral("StartupWMClass")), QStringLiteral("Korvane"));

    // The launcher's program is the real one: it answers as Korvane.
    QProcess version;
    version.start(program, {QStringLiteral("--version")});
    ASSERT_TRUE(version.waitForFinished(60000));
    EXPECT_EQ(version.exitCode(), 0);
    EXPECT_TRUE(version.readAllStandardOutput().startsWith("Korvane "));
}
