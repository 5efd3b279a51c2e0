/*
 * Turns the login switch on through the settings store, then reads the autostart entry back from
 * disk and hands its parsed command line to the launcher's own check, so writer and reader are
 * tested against each other.
 */
#include "App/KorvaneLauncher.h"
#include "Platform/Settings/TypedSettings.h"
#include "Platform/Desktop/XdgAutostartStore.h"
#include "State/Settings/CaptureSettingsStore.h"

#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

// The settings window's login switch and the launcher agree on what a login launch is.
TEST(LoginLaunchTest, SettingsSwitchWritesAnEntryTheLauncherKnowsAsALoginLaunch) {
    TempHome home;
    // The space in the path makes the entry's quoting matter: split there, the first argument
    // would come back as "/opt/Kor".
    XdgAutostartStore entry(home.path(), QStringLiteral("/opt/Kor vane/korvane"),
                            QStringList{QString::fromLatin1(AppIdentity::autostartArgument)});
    CaptureSettingsEnvironment environment;
    environment.settings =
        std::shared_ptr<SettingsFile>(TypedSettings::open(home.file(QStringLiteral("Korvane.json"))));
    environment.autostart = std::make_shared<XdgAutostartStore>(entry);
    CaptureSettingsStore s(true, std::move(environment));
    s.setLaunchAtLogin(true);
    EXPECT_TRUE(s.launchAtLogin());
    ASSERT_TRUE(entry.isEnabled());

    QFile file(entry.entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The newline before "Exec=" ties the match to a line start, so "TryExec=" is not taken;
    // "\nExec=a b\nType=x" yields "a b".
    const QString exec = QString::fromUtf8(file.readAll()).section(QStringLiteral("\nExec="), 1).section(u'\n', 0, 0);
    const auto arguments = XdgAutostartStore::parseExecLine(exec);
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(arguments->front(), QStringLiteral("/opt/Kor vane/korvane"));
    EXPECT_TRUE(KorvaneLauncher::isLoginLaunch(*arguments));

    s.setLaunchAtLogin(false);
    // Switching off must remove the file itself, not merely mark the entry disabled.
    EXPECT_FALSE(QFile::exists(entry.entryPath()));
}
