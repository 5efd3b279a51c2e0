#include "Views/Common/QtDialogTranslations.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Every text the dialog's own labels and buttons show, joined.
QString textsOf(const QWidget& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) texts << button->text();
    return texts.join(u'|');
}

bool holdsChinese(const QString& text) {
    return text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
}

// The texts read back from the dialogs' widgets, as a user sees them.
TEST(QtDialogTranslationsTest, QtsOwnDialogsSpeakTheInterfaceLanguage) {
    ASSERT_TRUE(QtDialogTranslations::install(InterfaceLanguage::simplifiedChinese));
    {
        QFileDialog files;
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(QFileDialog::AcceptSave);
        EXPECT_EQ(files.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("查找范围："));
        EXPECT_EQ(files.findChild<QLabel*>(QStringLiteral("fileTypeLabel"))->text(), QStringLiteral("文件类型："));
        const auto* buttons = files.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_TRUE(buttons->button(QDialogButtonBox::Cancel)->text().startsWith(QStringLiteral("取消")));
        EXPECT_FALSE(textsOf(files).contains(QStringLiteral("Look in")));
        QColorDialog colours;
        colours.setOption(QColorDialog::DontUseNativeDialog);
        EXPECT_TRUE(holdsChinese(textsOf(colours))) << textsOf(colours).toStdString();
        QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("x"), QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().startsWith(QStringLiteral("取消")));
    }
    // Back to English: the translations go.
    ASSERT_TRUE(QtDialogTranslations::install(InterfaceLanguage::english));
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(files.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Look in:"));
}

}  // namespace
