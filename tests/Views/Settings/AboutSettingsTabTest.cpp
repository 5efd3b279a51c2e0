/*
 * Checks that the about tab shows the build's version and commit, that its button copies the
 * commit and gives feedback for a while, and that missing build values are replaced by defaults.
 */
#include "Views/Settings/SettingsWindowFixture.h"

#include "State/Settings/SettingsWindowState.h"
#include "Views/Common/StudioButton.h"
#include "Views/Settings/AboutSettingsTab.h"
#include "support/HangFence.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(AboutSettingsTabTest, ShowsTheBuildAndCopiesTheCommit) {
    SettingsWindowFixture f;
    f.select(SettingsTab::about);
    auto* tab = f.window->currentTabAs<AboutSettingsTab>();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->versionText(), QStringLiteral("Version 1.4.2 (57)"));
    EXPECT_EQ(tab->commitText(), QStringLiteral("9f3c2ab"));

    tab->copyButton()->click();
    EXPECT_EQ(f.clipboard.writtenTexts, QStringList{QStringLiteral("9f3c2ab")});
    EXPECT_TRUE(f.window->state().didCopyCommit());
    // With an interval of 0 the feedback started by the second click ends as soon as the event
    // loop runs, so the test need not sit out the normal delay.
    f.window->state().copyFeedbackTimer().setInterval(0);
    tab->copyButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.window->state().didCopyCommit(); }, hangFence(10000)));
}

// A build without version information shows the defaults, never an empty field.
TEST(AboutSettingsTabTest, MissingBuildValuesFallBack) {
    // The commit is present but blank and the version keys are absent; both cases must fall back.
    const AppBuildInfo info =
        AppBuildInfo::fromInfoDictionary(QVariantMap{{QStringLiteral("KorvaneGitCommit"), QStringLiteral("  ")}});
    EXPECT_EQ(info.versionDisplayString(), QStringLiteral("Version dev (1)"));
    EXPECT_EQ(info.gitCommit, QStringLiteral("local"));
}

}  // namespace
