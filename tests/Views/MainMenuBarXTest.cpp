#include "State/KorvaneAppState.h"
#include "Views/MainMenuBar.h"
#include "Views/MainWindow.h"
#include "support/XTools.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using XTools::waitUntil;
using XTools::xdotool;

// With real keys through the X server: Alt alone reaches the menu bar, the arrows walk it and open
// a menu, Return runs the item.
TEST(MainMenuBarXTest, MenusOpenAndRunFromTheKeyboard) {
    KorvaneAppState state(false);
    MainWindow window(state);
    window.move(40, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 20000));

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
