/*
 * Moves the keyboard focus through six kinds of widget in one window and checks which of them
 * FocusedWidgetTextField treats as text. It then sends edit actions through the same object and
 * reads the effect from the widgets. Nothing is handed to the field directly: it has to find its
 * target from the current focus, so the window must be active first.
 */
#include "Views/FocusedWidgetTextField.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// Which focused widgets count as text fields, and that the edit commands reach their text.
TEST(FocusedWidgetTextFieldTest, TextWidgetsTakeTheEditCommands) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit(QStringLiteral("hello"), &window);
    auto* plain = new QPlainTextEdit(&window);
    auto* spin = new QSpinBox(&window);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("name"));
    auto* fixedCombo = new QComboBox(&window);
    auto* button = new QPushButton(QStringLiteral("b"), &window);
    for (QWidget* widget : std::initializer_list<QWidget*>{line, plain, spin, combo, fixedCombo, button}) {
        layout->addWidget(widget);
    }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, hangFence(5000)));

    FocusedWidgetTextField field;
    // The two combo boxes differ in setEditable() alone, so being a combo box is not enough to
    // count as text.
    const std::pair<QWidget*, bool> cases[] = {{line, true},  {plain, true},       {spin, true},
                                               {combo, true}, {fixedCombo, false}, {button, false}};
    for (const auto& [widget, isText] : cases) {
        widget->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(field.isFocused(), isText) << widget->metaObject()->className();
    }

    line->setFocus();
    // Starts with no selection, so the selected text below can come only from selectAll. The cut
    // then needs that selection, and the undo needs the cut.
    line->deselect();
    field.perform(StandardEditAction::selectAll);
    EXPECT_EQ(line->selectedText(), QStringLiteral("hello"));
    field.perform(StandardEditAction::cut);
    EXPECT_TRUE(line->text().isEmpty());
    field.perform(StandardEditAction::undo);
    EXPECT_EQ(line->text(), QStringLiteral("hello"));

    combo->setFocus();
    field.perform(StandardEditAction::selectAll);
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("name"));
}
