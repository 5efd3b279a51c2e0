#include "Views/Settings/SettingsWindowFixture.h"

#include "Models/AppIdentity.h"
#include "Models/Capture/CaptureOverlayLayout.h"
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "State/Settings/SettingsWindowState.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSegmentedPicker.h"
#include "Views/Settings/AboutSettingsTab.h"
#include "Views/Settings/GeneralSettingsTab.h"
#include "Views/Settings/HotkeyEventCapture.h"
#include "Views/Settings/SaveSettingsTab.h"
#include "Views/Settings/ShortcutsSettingsTab.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void pressEscape(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

TEST(CaptureSettingsViewTest, TheWindowIsFixedAndNamed) {
    SettingsWindowFixture f;
    EXPECT_EQ(f.window->objectName(), QString::fromLatin1(AppIdentity::settingsWindowID));
    EXPECT_EQ(f.window->size(), QSize(540, 580));
    EXPECT_EQ(f.window->minimumSize(), f.window->maximumSize());
}

// The shown widgets of `window` that were given less height than they need.
QStringList squeezedWidgets(QWidget* window) {
    QStringList squeezed;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->isWindow()) continue;
        const int needed =
            widget->hasHeightForWidth() ? widget->heightForWidth(widget->width()) : widget->minimumSizeHint().height();
        if (widget->height() < needed) {
            squeezed.append(QStringLiteral("%1 %2 (%3 < %4)")
                                .arg(QString::fromLatin1(widget->metaObject()->className()), widget->accessibleName())
                                .arg(widget->height())
                                .arg(needed));
        }
    }
    return squeezed;
}

// The window cannot grow: in either language every tab fits, or the layout squeezes rows and
// switches below their size.
TEST(CaptureSettingsViewTest, EveryTabFitsTheFixedWindowInBothLanguages) {
    const auto restore = qScopeGuard([] { L10n::setLanguage(InterfaceLanguage::english); });
    for (const InterfaceLanguage language : {InterfaceLanguage::english, InterfaceLanguage::simplifiedChinese}) {
        L10n::setLanguage(language);
        SettingsWindowFixture f;
        f.window->setAttribute(Qt::WA_DontShowOnScreen);
        f.window->show();
        for (const SettingsTab tab : allCases<SettingsTab>()) {
            f.select(tab);
            f.window->layout()->activate();
            EXPECT_EQ(squeezedWidgets(f.window.get()).join(u'\n').toStdString(), "")
                << rawValue(language).toStdString() << " " << rawValue(tab).toStdString();
        }
    }
}

// Only the selected tab exists; every tab comes back from the store, and a switch ends a recording.
TEST(CaptureSettingsViewTest, TabButtonsShowTheirTabAndEndARecording) {
    SettingsWindowFixture f;
    EXPECT_NE(f.window->currentTabAs<GeneralSettingsTab>(), nullptr);
    EXPECT_TRUE(f.window->tabButton(SettingsTab::general)->isSelected());

    f.select(SettingsTab::shortcuts);
    ASSERT_NE(f.window->currentTabAs<ShortcutsSettingsTab>(), nullptr);
    f.window->state().startRecording(CaptureActionKind::fullscreen);
    EXPECT_TRUE(f.window->recorder().isActive());
    f.select(SettingsTab::save);
    EXPECT_NE(f.window->currentTabAs<SaveSettingsTab>(), nullptr);
    EXPECT_FALSE(f.window->state().isRecording());
    EXPECT_FALSE(f.window->recorder().isActive());
    EXPECT_FALSE(f.hotkeys.isSuspended());
    EXPECT_EQ(f.settings->hotkey(CaptureActionKind::fullscreen), std::nullopt);

    // Something else (the tray's "about") choosing a tab shows it too.
    f.settings->setSelectedSettingsTab(SettingsTab::about);
    EXPECT_NE(f.window->currentTabAs<AboutSettingsTab>(), nullptr);
    EXPECT_TRUE(f.window->tabButton(SettingsTab::about)->isSelected());
    EXPECT_FALSE(f.window->tabButton(SettingsTab::save)->isSelected());
}

TEST(CaptureSettingsViewTest, EscapeEndsEditingThenClosesButNeverDuringARecording) {
    SettingsWindowFixture f;
    f.window->show();
    f.select(SettingsTab::save);
    auto* tab = f.window->currentTabAs<SaveSettingsTab>();
    ASSERT_NE(tab, nullptr);
    f.window->activateWindow();
    tab->templateField()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->templateField()->hasFocus(); }, hangFence(10000)));
    pressEscape(tab->templateField());
    EXPECT_FALSE(tab->templateField()->hasFocus());
    EXPECT_TRUE(f.window->isVisible());

    f.window->state().startRecording(CaptureActionKind::ocr);
    pressEscape(f.window.get());
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_FALSE(f.window->state().isRecording());  // the recorder took it: cancelled

    pressEscape(f.window.get());
    EXPECT_FALSE(f.window->isVisible());
}

TEST(CaptureSettingsViewTest, ClosingDuringARecordingGivesTheHotKeysBack) {
    SettingsWindowFixture f;
    f.window->show();
    f.window->state().startRecording(CaptureActionKind::ocr);
    ASSERT_TRUE(f.hotkeys.isSuspended());
    f.window->close();
    EXPECT_FALSE(f.hotkeys.isSuspended());
    EXPECT_FALSE(f.window->recorder().isActive());
}

TEST(CaptureSettingsViewTest, ShowingTheWindowReadsTheSystemAgain) {
    SettingsWindowFixture f;
    f.autostart->enabled = true;
    f.readable = false;
    f.window->show();
    EXPECT_TRUE(f.settings->launchAtLogin());
    auto* general = f.window->currentTabAs<GeneralSettingsTab>();
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->permissionTitle()->text(), QStringLiteral("The screen cannot be read"));
    EXPECT_TRUE(general->permissionRestartButton()->isVisibleTo(general));
    f.readable = true;
    general->permissionRefreshButton()->click();
    EXPECT_EQ(general->permissionTitle()->text(), QStringLiteral("The screen can be read"));
    EXPECT_FALSE(general->permissionRestartButton()->isVisibleTo(general));
}

// A change the settings file cannot take is said in the window with the file's path and stays said
// until a write works again; the change itself holds meanwhile.
TEST(CaptureSettingsViewTest, AnUnwritableSettingsFileIsSaidUntilWritingWorks) {
    SettingsWindowFixture f;
    f.window->show();
    const auto said = [&f] { return f.window->writeProblemLine()->isVisibleTo(f.window.get()); };
    EXPECT_FALSE(said());
    // A plain file where the settings folder should be: nothing can be written under it.
    f.file->flush();
    const QString folder = QFileInfo(f.path()).absolutePath();
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away")));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.settings->setTimerDelaySeconds(5);
    ASSERT_TRUE(QTest::qWaitFor(said, hangFence(30000)));
    EXPECT_TRUE(f.window->writeProblemLine()->text().contains(QDir::toNativeSeparators(f.path())))
        << f.window->writeProblemLine()->text().toStdString();
    EXPECT_EQ(f.settings->timerDelaySeconds(), 5);

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder));
    f.settings->setTimerDelaySeconds(3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !said(); }, hangFence(30000)));
}

// The line about a settings file that cannot be written takes room of its own: the general tab keeps
// its rows' spacing and its switches' height, nothing is squeezed, and the line stands where the toast
// that says the same (near the bottom of the screen) does not cover it, in either language.
TEST(CaptureSettingsViewTest, TheUnwritableFileLineTakesNoRoomFromTheTabAndNoToastCoversIt) {
    const auto restore = qScopeGuard([] { L10n::setLanguage(InterfaceLanguage::english); });
    for (const InterfaceLanguage language : {InterfaceLanguage::english, InterfaceLanguage::simplifiedChinese}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        L10n::setLanguage(language);
        SettingsWindowFixture f;
        f.window->setAttribute(Qt::WA_DontShowOnScreen);
        f.window->show();
        struct Look {
            int rowStep, timerHeight;
        };
        const auto look = [&f] {
            f.window->layout()->activate();
            QApplication::processEvents();
            const auto* general = f.window->currentTabAs<GeneralSettingsTab>();
            const auto top = [general](const char* title) {
                const QWidget* box = general->toggle(QString::fromUtf8(title));
                return box->mapTo(general, QPoint()).y();
            };
            return Look{top("区域截屏显示像素放大镜") - top("关闭主窗口后菜单栏常驻"),
                        general->timerPicker()->height()};
        };
        const Look before = look();
        f.file->onWriteProblemChanged(
            L10n::text(QStringLiteral("设置无法保存到 %1$@（%2$@）；修改已生效，会继续尝试保存"),
                       QDir::toNativeSeparators(f.path()), L10n::text(QStringLiteral("没有写入权限"))));
        const Look after = look();
        ASSERT_TRUE(f.window->writeProblemLine()->isVisibleTo(f.window.get()));
        EXPECT_EQ(after.rowStep, before.rowStep);
        EXPECT_EQ(after.timerHeight, before.timerHeight);
        EXPECT_EQ(squeezedWidgets(f.window.get()).join(u'\n').toStdString(), "");

        // The window centred on a 1366 × 768 screen under a 30-point title bar, the widest toast at the
        // bottom of that screen.
        const QRectF screen(0, 0, 1366, 768);
        const QPointF origin((screen.width() - f.window->width()) / 2, (screen.height() - f.window->height()) / 2 + 30);
        const QLabel* line = f.window->writeProblemLine();
        const QRectF shown(origin + line->mapTo(f.window.get(), QPoint()), QSizeF(line->size()));
        EXPECT_FALSE(shown.intersects(CaptureOverlayLayout::toastFrame(460, screen)))
            << shown.top() << ".." << shown.bottom();
    }
}

}  // namespace
