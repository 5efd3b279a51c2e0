/*
 * Installs the interface language's translations, builds Qt's own dialogs and reads the texts back
 * from their child widgets. A second test switches the icon scheme and measures how light or dark
 * the file dialog's navigation icons come out. Both settings reach dialogs built after the call,
 * so each check creates fresh ones, with native dialogs turned off because those have no Qt child
 * widgets to search.
 */
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/QtDialogTranslations.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Every text the dialog's own labels and buttons show, joined.
QString textsOf(const QWidget& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) texts << button->text();
    return texts.join(u'|');
}

// One character from U+4E00 to U+9FFF is enough, so a text that is only partly translated also
// passes.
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
        // Only the start is compared, which leaves room for a mnemonic such as "(&C)" after the
        // word.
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

// Mean grey of the icon's drawn (mostly opaque) pixels at 22 px.
double inkGrey(const QIcon& icon) {
    // ARGB32 is not premultiplied, so a half-transparent edge pixel keeps its true colour instead
    // of reading darker than it is.
    const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Faint antialiased pixels are left out, and only those with alpha 160 or more enter
            // the mean.
            if (qAlpha(pixel) < 160) continue;
            sum += qGray(pixel);
            ++count;
        }
    }
    // An icon without ink gives -1, outside the 0 to 255 of a real grey, which the caller tests
    // before comparing shades.
    return count > 0 ? sum / count : -1;
}

// The file dialog's navigation buttons take their icons from the icon theme, which follows the
// appearance: light ink on a dark appearance, dark ink on a light one.
TEST(QtDialogTranslationsTest, TheFileDialogsNavigationIconsReadInEitherAppearance) {
    // The colour scheme outlives this test, so the guard puts the light one back even when an
    // ASSERT returns early.
    const auto restore = qScopeGuard([] { SymbolIcons::followColorScheme(false); });
    for (const bool dark : {true, false}) {
        SymbolIcons::followColorScheme(dark);
        QFileDialog files;
        files.setOption(QFileDialog::DontUseNativeDialog);
        int checked = 0;
        for (const char* name : {"backButton", "forwardButton", "toParentButton", "newFolderButton"}) {
            const auto* button = files.findChild<QToolButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            const double grey = inkGrey(button->icon());
            ASSERT_GE(grey, 0) << name << " has no icon";
            // The two limits leave a gap: a mid grey of 130 fails in both appearances, so one icon
            // colour cannot pass for both.
            if (dark)
                EXPECT_GT(grey, 150) << name << " is dark ink on the dark appearance";
            else
                EXPECT_LT(grey, 110) << name << " is light ink on the light appearance";
            ++checked;
        }
        EXPECT_EQ(checked, 4);
    }
}

}  // namespace
