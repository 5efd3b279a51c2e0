#include "State/KorvaneAppState.h"
#include "Views/MainMenuBar.h"
#include "Views/MainWindow.h"
#include "support/XTools.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using XTools::waitUntil;
using XTools::xdotool;

namespace {

class MainMenuBarXTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.move(40, 40);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, hangFence(20000)));
    }
    KorvaneAppState state{false};
    MainWindow window{state};
};

}  // namespace

// With real keys through the X server: Alt alone reaches the menu bar, the arrows walk it and open
// a menu, Return runs the item.
TEST_F(MainMenuBarXTest, MenusOpenAndRunFromTheKeyboard) {
    const auto openMenu = [] {
        QWidget* popup = QApplication::activePopupWidget();
        return qobject_cast<QMenu*>(popup);
    };
    xdotool({"key", "alt"});
    QApplication::processEvents();
    // The last menu, "模式", is one step left of the first.
    xdotool({"key", "Left", "Down"});
    ASSERT_TRUE(waitUntil([&] { return openMenu() != nullptr; }));
    EXPECT_EQ(openMenu(), window.mainMenuBar()->actions().last()->menu());
    // Its second item is the editor mode.
    xdotool({"key", "Down", "Return"});
    EXPECT_TRUE(waitUntil([&] { return state.mode() == AppMode::editor; }));
    EXPECT_TRUE(waitUntil([&] { return openMenu() == nullptr; }));
}

// F10 opens the first menu and the arrows walk on; Alt with a menu's letter opens that menu, in
// Chinese as in English.
TEST_F(MainMenuBarXTest, F10AndAltLettersOpenMenus) {
    const auto openMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    const QList<QAction*> menus = window.mainMenuBar()->actions();

    xdotool({"key", "F10"});
    ASSERT_TRUE(waitUntil([&] { return openMenu() == menus.first()->menu(); }));
    xdotool({"key", "Right"});
    EXPECT_TRUE(waitUntil([&] { return openMenu() == menus.at(1)->menu(); }));
    xdotool({"key", "Escape", "Escape"});
    ASSERT_TRUE(waitUntil([&] { return openMenu() == nullptr; }));

    const struct {
        const char* key;
        int menu;
    } letters[] = {{"alt+f", 1}, {"alt+e", 2}, {"alt+m", 5}};
    for (const auto& letter : letters) {
        xdotool({"key", letter.key});
        EXPECT_TRUE(waitUntil([&] { return openMenu() == menus.at(letter.menu)->menu(); })) << letter.key;
        xdotool({"key", "Escape", "Escape"});
        ASSERT_TRUE(waitUntil([&] { return openMenu() == nullptr; }));
    }
}
