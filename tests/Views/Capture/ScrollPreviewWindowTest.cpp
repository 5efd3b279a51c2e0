/*
 * Drives a scroll preview window through its model and synthetic key events, then checks the
 * actions it reports, the buttons on its bar and its info line. Each test builds its own Fixture,
 * which ties one model, one window and one list of actions together: model changes reach the
 * window, and commands land in the list in order.
 */
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "State/Capture/ScrollPreview.h"
#include "Views/Capture/FloatingTapButton.h"
#include "Views/Capture/ScrollCapturePanel.h"
#include "Views/Capture/ScrollPreviewWindow.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Fixture {
    Fixture() { L10n::setLanguage(InterfaceLanguage::simplifiedChinese); }
    ~Fixture() { L10n::setLanguage(languageBefore); }

    // The buttons carry no meta-object of their own: found by their C++ type.
    QList<FloatingTapButton*> buttons() const {
        QList<FloatingTapButton*> found;
        for (QWidget* child : window.content().findChildren<QWidget*>()) {
            if (auto* button = dynamic_cast<FloatingTapButton*>(child)) found.append(button);
        }
        return found;
    }
    // Sends a key press as the window system does; true when the window took it.
    bool press(int key, Qt::KeyboardModifiers modifiers, bool repeat = false) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        // A key event starts out accepted; clearing the flag first makes a true result mean that
        // the window accepted it.
        event.ignore();
        QCoreApplication::sendEvent(&window, &event);
        return event.isAccepted();
    }

    // Members are initialised before the constructor body runs, so this holds the language from
    // before the switch, for the destructor to put back. The window is also constructed under that
    // earlier language.
    InterfaceLanguage languageBefore = L10n::language();
    ScrollPreview model;
    QList<ScrollPanelAction> actions;
    // Declared last and so destroyed first: the model and the list its callback writes to outlive
    // it.
    ScrollPreviewWindow window{model, [this](ScrollPanelAction action) { actions.append(action); }};
};

}  // namespace

TEST(ScrollPreviewWindowTest, KeysSendOneCommandPerPressAndLeaveOtherKeysAlone) {
    Fixture f;
    EXPECT_TRUE(f.press(Qt::Key_C, Qt::ControlModifier));
    EXPECT_TRUE(f.press(Qt::Key_C, Qt::ControlModifier, true));  // held: swallowed, nothing sent
    EXPECT_TRUE(f.press(Qt::Key_Return, Qt::NoModifier));
    EXPECT_TRUE(f.press(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(f.press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(f.press(Qt::Key_Q, Qt::NoModifier));
    f.window.closeResult();
    EXPECT_EQ(f.actions, (QList<ScrollPanelAction>{ScrollPanelAction::copy, ScrollPanelAction::edit,
                                                   ScrollPanelAction::escape, ScrollPanelAction::close}));
}

TEST(ScrollPreviewWindowTest, TheBarShowsWhenPausedAndItsButtonsFollowLimitAndBusy) {
    Fixture f;
    f.window.show();
    EXPECT_FALSE(f.window.content().barShown());
    f.model.setPaused(true);
    EXPECT_TRUE(f.window.content().barShown());
    ASSERT_EQ(f.buttons().size(), 4);
    EXPECT_EQ(f.buttons()[0]->accessibleName(), QStringLiteral("继续"));
    for (FloatingTapButton* button : f.buttons()) EXPECT_TRUE(button->isEnabledState());

    f.model.setLimited(true);
    ASSERT_EQ(f.buttons().size(), 4);
    EXPECT_FALSE(f.buttons()[0]->isEnabledState());
    EXPECT_TRUE(f.buttons()[1]->isEnabledState());
    // The limit is still set here; busy also disables the buttons that the limit left enabled.
    f.model.setBusy(true);
    for (FloatingTapButton* button : f.buttons()) EXPECT_FALSE(button->isEnabledState());
}

TEST(ScrollPreviewWindowTest, TheInfoBoxRepeatsOnlyWhatIsNotRoutine) {
    Fixture f;
    const struct {
        const char* status;
        bool seeking;
        bool copied;
        // No value means no line: the paused status alone gives none, while the same status with
        // copied set gives the copied text.
        std::optional<QString> line;
    } cases[] = {
        {"缓慢滚动正文", false, false, std::nullopt},
        {"已暂停截取", false, false, std::nullopt},
        {"已暂停截取", false, true, QStringLiteral("已复制")},
        {"尚未接到新内容", false, false, QStringLiteral("尚未接到新内容")},
        {"慢慢滚回最近截过的内容", true, false, QStringLiteral("慢慢滚回最近截过的内容")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The cases share one model, so each sets all three values and inherits nothing from the
        // case before.
        f.model.setStatus(QString::fromUtf8(c.status));
        f.model.setSeeking(c.seeking);
        f.model.setCopied(c.copied);
        EXPECT_EQ(ScrollCapturePanel::infoLine(f.model), c.line);
    }
}
