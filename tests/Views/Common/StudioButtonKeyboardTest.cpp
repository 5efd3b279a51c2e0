/*
 * Drives two bordered buttons and a line edit in a real window to check keyboard focus, the focus
 * ring and key presses. Each test starts with the focus in the line edit, and each button counts
 * its clicks in its own slot. The ring is checked both through the button's state and in its
 * painted pixels.
 */
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioTheme.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class StudioButtonKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* row = new QHBoxLayout(&window);
        field = new QLineEdit(&window);
        row->addWidget(field);
        for (int i = 0; i < 2; ++i) {
            auto* button = new StudioBorderedButton(&window);
            button->setLabel(QStringLiteral("Button %1").arg(i));
            QObject::connect(button, &QAbstractButton::clicked, [this, i] { ++clicks[i]; });
            buttons[i] = button;
            row->addWidget(button);
        }
        window.show();
        window.activateWindow();
        // Focus reaches a widget only in an active window, so the tests must not start before
        // activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, hangFence(5000)));
        field->setFocus();
    }
    // Whether the accent ring shows along the button's left edge.
    static bool ringVisible(StudioButton* button) {
        const QImage image = button->grab().toImage();
        // One pixel in from the left edge at mid height lies on the ring and clear of the label.
        // The saturation limit rejects greys, which have no hue to compare.
        const QColor pixel = image.pixelColor(1, image.height() / 2);
        const QColor accent = StudioTheme::accent(button);
        return std::abs(pixel.hue() - accent.hue()) < 12 && pixel.saturation() > 120;
    }

    QWidget window;
    QLineEdit* field = nullptr;
    StudioBorderedButton* buttons[2] = {};
    int clicks[2] = {};
};

TEST_F(StudioButtonKeyboardTest, TabReachesButtonsWithARingAndSpaceOrReturnPressThem) {
    EXPECT_FALSE(ringVisible(buttons[0]));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(buttons[0]->hasFocus());
    EXPECT_TRUE(buttons[0]->showsFocusRing());
    EXPECT_TRUE(ringVisible(buttons[0]));
    // Space and Return each click once, so the count becomes 2.
    QTest::keyClick(buttons[0], Qt::Key_Space);
    QTest::keyClick(buttons[0], Qt::Key_Return);
    EXPECT_EQ(clicks[0], 2);
    QTest::keyClick(buttons[0], Qt::Key_Tab);
    ASSERT_TRUE(buttons[1]->hasFocus());
    EXPECT_FALSE(ringVisible(buttons[0]));
    QTest::keyClick(buttons[1], Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks[1], 1);
    // A disabled button must ignore the key, so the count stays at 1.
    buttons[1]->setEnabled(false);
    QTest::keyClick(buttons[1], Qt::Key_Return);
    EXPECT_EQ(clicks[1], 1);
}

TEST_F(StudioButtonKeyboardTest, AClickLeavesTheKeyboardWhereItWas) {
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_FALSE(buttons[1]->showsFocusRing());
}

}  // namespace
