/*
 * Checks how version details are read from an info dictionary, shown as one localised line and
 * taken from the build's compiled constants. Missing or unusable values are replaced one by one,
 * so a bad entry does not spoil its neighbours.
 */
#include "Models/AppBuildInfo.h"
#include "Models/BuildConfig.h"
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"

#include <gtest/gtest.h>

TEST(AppBuildInfoTest, DefaultsForMissingWrongOrBlankValues) {
    const AppBuildInfo none = AppBuildInfo::fromInfoDictionary(std::nullopt);
    EXPECT_EQ(none, (AppBuildInfo{"dev", "1", "local", AppBuildInfo::defaultCopyright}));

    // Text is trimmed before use. The build number is an integer and not a string, so it falls
    // back to "1", and a commit made only of spaces counts as absent.
    const AppBuildInfo mixed = AppBuildInfo::fromInfoDictionary(QVariantMap{
        {"CFBundleShortVersionString", " 1.4.2\n"},
        {"CFBundleVersion", 57},
        {"KorvaneGitCommit", "   "},
        {"NSHumanReadableCopyright", "© Someone"},
    });
    EXPECT_EQ(mixed, (AppBuildInfo{"1.4.2", "1", "local", "© Someone"}));
    EXPECT_EQ(AppBuildInfo::fromInfoDictionary(QVariantMap{{"KorvaneGitCommit", " abc123\n"}}).gitCommit, "abc123");
}

TEST(AppBuildInfoTest, VersionLineAndCompiledValues) {
    const AppBuildInfo info{"1.4.2", "57", "abc", "c"};
    // The line takes its language from this shared setting, so it must be set before each
    // comparison.
    L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
    EXPECT_EQ(info.versionDisplayString(), QStringLiteral("版本 1.4.2 (57)"));
    L10n::setLanguage(InterfaceLanguage::english);
    EXPECT_EQ(info.versionDisplayString(), QStringLiteral("Version 1.4.2 (57)"));

    const AppBuildInfo current = AppBuildInfo::current();
    EXPECT_EQ(current.shortVersion,
              QString(KORVANE_VERSION).isEmpty() ? QStringLiteral("dev") : QStringLiteral(KORVANE_VERSION));
    EXPECT_EQ(current.gitCommit,
              QString(KORVANE_GIT_COMMIT).isEmpty() ? QStringLiteral("local") : QStringLiteral(KORVANE_GIT_COMMIT));
    EXPECT_FALSE(current.buildNumber.isEmpty());
}
