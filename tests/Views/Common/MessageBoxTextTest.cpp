#include "Views/Common/MessageBoxText.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The lines a label's text takes at the width the box gave it.
int linesOf(const QLabel& label) {
    const QFontMetrics& metrics = label.fontMetrics();
    const auto height = [&](int width) {
        return metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, label.text()).height();
    };
    return height(label.contentsRect().width()) / height(100000);
}

// A short question over a longer explanation, as the browser's trash alert has it: Qt alone wraps
// the explanation to the question's width (four lines of a few words, or of five Chinese
// characters); fitted, it takes two lines at most, and a short text stays on one.
TEST(MessageBoxTextTest, TextsWrapAtAReadableMeasureNotAtTheWidthOfTheMainText) {
    struct Case {
        const char* name;
        QString text;
        QString informative;
    };
    const Case cases[] = {
        {"Chinese", QStringLiteral("移到废纸篓"),
         QStringLiteral("确定将选中的 12 张图片移到系统废纸篓吗？可在废纸篓中随时还原。")},
        {"English", QStringLiteral("Move to Trash"),
         QStringLiteral("Move the 12 selected images to the Trash? You can restore them from the Trash at any time.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox box(QMessageBox::Warning, QString(), c.text);
        box.setInformativeText(c.informative);
        box.addButton(c.text, QMessageBox::DestructiveRole);
        box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        MessageBoxText::fit(box);
        box.show();
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_NE(label, nullptr);
        ASSERT_NE(informative, nullptr);
        EXPECT_EQ(linesOf(*label), 1);
        EXPECT_LE(linesOf(*informative), 2);
        EXPECT_LE(informative->width(), MessageBoxText::measure + 40);
    }
}

// A long main text alone is left to Qt: it wraps whole, nothing cut off at the right.
TEST(MessageBoxTextTest, ALongMainTextStillShowsWhole) {
    const QString text = QStringLiteral(
        "No web browser could be opened. The help is at: https://korvane.org/help/ "
        "and in the documentation folder.");
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok);
    MessageBoxText::fit(box);
    box.show();
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap() || label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(text));
    EXPECT_GE(label->height() + 1,
              label->fontMetrics()
                  .boundingRect(QRect(0, 0, label->contentsRect().width(), 10000), Qt::TextWordWrap, text)
                  .height());
}

}  // namespace
