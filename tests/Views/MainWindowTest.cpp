#include "State/KorvaneAppState.h"
#include "Views/MainWindow.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(MainWindowTest, SceneSizesAndModeShortcuts) {
    KorvaneAppState state(false);
    MainWindow window(state);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvane"));
    EXPECT_EQ(window.minimumSize(), QSize(960, 640));
    EXPECT_EQ(window.size(), QSize(1240, 820));

    const std::pair<Qt::Key, AppMode> keys[] = {
        {Qt::Key_2, AppMode::editor}, {Qt::Key_4, AppMode::collage}, {Qt::Key_3, AppMode::combine}, {Qt::Key_1, AppMode::browse}};
    for (const auto& [key, mode] : keys) {
        QTest::keyClick(&window, key, Qt::ControlModifier);
        EXPECT_EQ(state.mode(), mode);
    }
}
