/*
 * Checks that the controls of the general settings tab and the settings store stay in step in both
 * directions. Each test builds its own SettingsWindowFixture and takes the window's current tab
 * without selecting one, so it relies on a new window opening on this page. It then changes the
 * store or a widget and reads the other side. The fixture's autostart entry and system language
 * list let the tests follow effects that would otherwise reach the desktop.
 */
#include "Views/Settings/SettingsWindowFixture.h"

#include "State/Settings/SettingsWindowState.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioSegmentedPicker.h"
#include "Views/Settings/GeneralSettingsTab.h"
#include "Views/Settings/WindowShadowStyleCard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Store = CaptureSettingsStore;

// Every switch shows the store's value when the store changes, and a click writes it once.
TEST(GeneralSettingsTabTest, EverySwitchIsBoundBothWays) {
    // The title is the label the checkbox is found by and also names the case when a check fails.
    // The signal has to be the one belonging to the same setting, since its emissions are counted.
    struct Case {
        const char* title;
        bool (*read)(const Store&);
        void (Store::*write)(bool);
        void (Store::*changed)();
    };
    const Case cases[] = {
        {"开机登录时自动启动（常驻时静默驻留菜单栏）", [](const Store& s) { return s.launchAtLogin(); },
         &Store::setLaunchAtLogin, &Store::launchAtLoginChanged},
        {"关闭主窗口后菜单栏常驻", [](const Store& s) { return s.keepRunningInMenuBar(); },
         &Store::setKeepRunningInMenuBar, &Store::keepRunningInMenuBarChanged},
        {"截屏时自动隐藏主窗口", [](const Store& s) { return s.hideMainWindowDuringCapture(); },
         &Store::setHideMainWindowDuringCapture, &Store::hideMainWindowDuringCaptureChanged},
        {"区域截屏显示像素放大镜", [](const Store& s) { return s.showCaptureMagnifier(); },
         &Store::setShowCaptureMagnifier, &Store::showCaptureMagnifierChanged},
        {"截屏包含鼠标光标", [](const Store& s) { return s.includeCursor(); }, &Store::setIncludeCursor,
         &Store::includeCursorChanged},
        {"截屏后自动复制到剪贴板", [](const Store& s) { return s.autoCopyToClipboard(); },
         &Store::setAutoCopyToClipboard, &Store::autoCopyToClipboardChanged},
        {"确认后立即在编辑打开", [](const Store& s) { return s.openInEditorAfterCapture(); },
         &Store::setOpenInEditorAfterCapture, &Store::openInEditorAfterCaptureChanged},
        {"关闭(Esc)时复制到剪贴板", [](const Store& s) { return s.copyOnClose(); }, &Store::setCopyOnClose,
         &Store::copyOnCloseChanged},
    };
    SettingsWindowFixture f;
    auto* tab = f.window->currentTabAs<GeneralSettingsTab>();
    ASSERT_NE(tab, nullptr);
    for (const Case& c : cases) {
        QCheckBox* box = tab->toggle(QString::fromUtf8(c.title));
        ASSERT_NE(box, nullptr) << c.title;
        Store& s = *f.settings;
        EXPECT_EQ(box->isChecked(), c.read(s)) << c.title;
        // Starting from the store's own value covers defaults of either kind. If a switch begins
        // on, the store turns it off, the box must follow to off, and the click must bring both
        // back to on.
        const bool before = c.read(s);
        (s.*c.write)(!before);
        EXPECT_EQ(box->isChecked(), !before) << c.title;
        // Created after the store write above, so that change is not counted. The one emission
        // expected is the click's own; a second would mean that the click changed the setting more
        // than once.
        QSignalSpy writes(&s, c.changed);
        box->click();
        EXPECT_EQ(c.read(s), before) << c.title;
        EXPECT_EQ(writes.count(), 1) << c.title;
        EXPECT_EQ(box->isChecked(), before) << c.title;
    }
    // The login switch went through the autostart entry.
    EXPECT_GE(f.autostart->enableCalls, 1);
}

TEST(GeneralSettingsTabTest, PickersAndStyleCardsFollowTheStore) {
    SettingsWindowFixture f;
    auto* tab = f.window->currentTabAs<GeneralSettingsTab>();
    ASSERT_NE(tab, nullptr);
    Store& s = *f.settings;

    // The segments run light, dark, automatic, so index 2 is what a fresh store shows, dark moves
    // the picker to 1, and a click on segment 0 stores light.
    EXPECT_EQ(tab->appearancePicker()->currentIndex(), 2);  // 自动
    s.setAppearance(AppAppearanceMode::dark);
    EXPECT_EQ(tab->appearancePicker()->currentIndex(), 1);
    tab->appearancePicker()->segment(0)->click();
    EXPECT_EQ(s.appearance(), AppAppearanceMode::light);

    // The picker works with positions and the store with seconds: 5 seconds is position 1, and
    // position 0 writes 3 seconds.
    s.setTimerDelaySeconds(5);
    EXPECT_EQ(tab->timerPicker()->currentIndex(), 1);
    tab->timerPicker()->segment(0)->click();
    EXPECT_EQ(s.timerDelaySeconds(), 3);

    EXPECT_TRUE(tab->shadowCard(0)->isSelected());
    QSignalSpy styleWrites(&s, &Store::windowShadowStyleChanged);
    tab->shadowCard(0)->click();  // already chosen: nothing written
    EXPECT_EQ(styleWrites.count(), 0);
    // The click has to move the mark as well as write the style, so both cards are read
    // afterwards: the new one selected, the old one released.
    tab->shadowCard(1)->click();
    EXPECT_EQ(s.windowShadowStyle(), WindowCaptureShadowStyle::withTransparentShadow);
    EXPECT_TRUE(tab->shadowCard(1)->isSelected());
    EXPECT_FALSE(tab->shadowCard(0)->isSelected());
}

// This run shows English; choosing Chinese needs a restart, choosing back does not.
TEST(GeneralSettingsTabTest, TheRestartButtonShowsWhileTheLanguageDiffersFromThisRun) {
    SettingsWindowFixture f;
    auto* tab = f.window->currentTabAs<GeneralSettingsTab>();
    ASSERT_NE(tab, nullptr);
    int relaunches = 0;
    // Set before the restart button is clicked, so that the click ends in this counter and the
    // test can see that it asked for exactly one relaunch.
    f.window->state().relaunch = [&] { ++relaunches; };
    QComboBox* picker = tab->languagePicker();
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(1), QStringLiteral("English"));
    EXPECT_EQ(picker->itemText(2), QStringLiteral("简体中文"));
    EXPECT_FALSE(tab->languageRestartButton()->isVisibleTo(tab));

    // QComboBox sends activated() only when a user picks an entry, not on setCurrentIndex(). The
    // signal is therefore emitted by hand, here and below, to act as a real choice.
    picker->setCurrentIndex(2);
    emit picker->activated(2);
    EXPECT_EQ(f.settings->interfaceLanguage(), InterfaceLanguage::simplifiedChinese);
    EXPECT_TRUE(tab->languageRestartButton()->isVisibleTo(tab));
    tab->languageRestartButton()->click();
    EXPECT_EQ(relaunches, 1);

    picker->setCurrentIndex(0);
    emit picker->activated(0);  // the system's English
    EXPECT_FALSE(tab->languageRestartButton()->isVisibleTo(tab));
}

// When the system's locale changes while the window is open, the language list names the system's
// new language at once, as the window's next showing would.
TEST(GeneralSettingsTabTest, TheLanguageListFollowsALocaleChange) {
    SettingsWindowFixture f;
    f.window->show();
    auto* tab = f.window->currentTabAs<GeneralSettingsTab>();
    ASSERT_NE(tab, nullptr);
    const QString before = tab->languagePicker()->itemText(0);
    // The store asks for the languages through a function that reads this member, so the
    // assignment changes the next answer but notifies nobody. The window learns of it from the
    // event below.
    f.systemLanguages = {QStringLiteral("fr-FR")};
    QEvent change(QEvent::LocaleChange);
    // sendEvent() delivers before it returns, so the store and the list can be checked at once
    // without running the event loop.
    QApplication::sendEvent(qApp, &change);
    EXPECT_EQ(f.settings->systemLanguages(), f.systemLanguages);
    EXPECT_NE(tab->languagePicker()->itemText(0), before);
    EXPECT_TRUE(tab->languagePicker()->itemText(0).contains(QStringLiteral("→")))
        << tab->languagePicker()->itemText(0).toStdString();
}

}  // namespace
