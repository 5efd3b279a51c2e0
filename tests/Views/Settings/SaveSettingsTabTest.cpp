/*
 * Checks the save settings tab: the file name template with its token chips and preview, the
 * target folder, and what the window writes to the settings file. The tests act on the widgets and
 * read the fixture's store, or change the store and read the tab; the last one goes on to the
 * bytes on disk. Folder choices come from a fake chooser whose answer is set before the button is
 * clicked.
 */
#include "Views/Settings/SettingsWindowFixture.h"

#include "Views/Common/StudioBorderedButton.h"
#include "Views/Settings/SaveSettingsTab.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The click has to come first, because currentTabAs() looks at the page now shown. Callers test
// the result for null before using it.
SaveSettingsTab* openSave(SettingsWindowFixture& f) {
    f.select(SettingsTab::save);
    return f.window->currentTabAs<SaveSettingsTab>();
}

// Each chip appends its token; the preview shows what a 1440 × 900 capture would be named now.
TEST(SaveSettingsTabTest, EachChipAppendsItsTokenAndThePreviewRendersIt) {
    SettingsWindowFixture f;
    SaveSettingsTab* tab = openSave(f);
    ASSERT_NE(tab, nullptr);
    // The loop below indexes the chips and the cases with the same counter up to 11, so a
    // different number of chips must stop the test here.
    ASSERT_EQ(tab->chips().size(), 11);
    const QString year = QString::number(QDate::currentDate().year());
    struct Case {
        const char* token;
        QRegularExpression preview;
    };
    // The rows follow the order of the chips. Values that change with the clock are checked by
    // width only: two digits, ten for seconds since 1970, thirteen for milliseconds. The counter
    // may be padded, so both 1 and 001 match. The leading x shows that the template's own text is
    // kept.
    const Case cases[] = {
        {"{yyyy}", QRegularExpression(QStringLiteral("^x%1\\.png$").arg(year))},
        {"{MM}", QRegularExpression(QStringLiteral("^x\\d\\d\\.png$"))},
        {"{dd}", QRegularExpression(QStringLiteral("^x\\d\\d\\.png$"))},
        {"{HH}", QRegularExpression(QStringLiteral("^x\\d\\d\\.png$"))},
        {"{mm}", QRegularExpression(QStringLiteral("^x\\d\\d\\.png$"))},
        {"{ss}", QRegularExpression(QStringLiteral("^x\\d\\d\\.png$"))},
        {"{unix}", QRegularExpression(QStringLiteral("^x\\d{10}\\.png$"))},
        {"{unix_ms}", QRegularExpression(QStringLiteral("^x\\d{13}\\.png$"))},
        {"{app}", QRegularExpression(QStringLiteral("^xSampleApp\\.png$"))},
        {"{w}x{h}", QRegularExpression(QStringLiteral("^x1440x900\\.png$"))},
        {"{n}", QRegularExpression(QStringLiteral("^x0*1\\.png$"))},
    };
    for (int i = 0; i < 11; ++i) {
        // Each round starts again from x, so the template holds one token and the preview can be
        // matched as a whole.
        f.settings->setFilenameTemplate(QStringLiteral("x"));
        EXPECT_EQ(tab->chips()[i]->objectName(), QString::fromUtf8(cases[i].token));
        tab->chips()[i]->click();
        EXPECT_EQ(f.settings->filenameTemplate(), QStringLiteral("x") + QString::fromUtf8(cases[i].token));
        EXPECT_EQ(tab->templateField()->text(), f.settings->filenameTemplate());
        EXPECT_TRUE(cases[i].preview.match(tab->shownPreview()).hasMatch())
            << cases[i].token << " → " << tab->shownPreview().toStdString();
    }
    // A chip appends again; the format gives the extension.
    tab->chips()[0]->click();
    // The last round left x{n} behind, so the first chip's token lands after it.
    EXPECT_EQ(f.settings->filenameTemplate(), QStringLiteral("x{n}{yyyy}"));
    // Changes the format in a copy and stores the whole set again, which leaves the other export
    // options as they were.
    ExportOptions jpeg = f.settings->exportOptions();
    jpeg.format = ExportFormat::jpeg;
    f.settings->setExportOptions(jpeg);
    EXPECT_TRUE(tab->shownPreview().endsWith(QStringLiteral(".jpg")));
}

// Typing stores every keystroke unchanged; the preview and the saved name are always safe.
TEST(SaveSettingsTabTest, BadTemplatesPreviewASafeName) {
    SettingsWindowFixture f;
    SaveSettingsTab* tab = openSave(f);
    ASSERT_NE(tab, nullptr);
    // Path separators, leading dots, control characters, a name too long for a file, an empty text
    // and blanks alone.
    const QString cases[] = {
        QStringLiteral("../../etc/passwd"),
        QStringLiteral("a/b\\c"),
        QStringLiteral(".."),
        QStringLiteral("bell\a\ttab\nline"),
        QString(300, u'x'),
        QString(),
        QStringLiteral("   "),
    };
    for (const QString& text : cases) {
        // setText() does not send textEdited(), which Qt keeps for typing, so the test emits it to
        // take the path of a keystroke.
        tab->templateField()->setText(text);
        emit tab->templateField()->textEdited(text);
        EXPECT_EQ(f.settings->filenameTemplate(), text);
        const QString name = tab->previewName();
        EXPECT_FALSE(name.contains(u'/')) << name.toStdString();
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
        EXPECT_FALSE(std::any_of(name.begin(), name.end(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        })) << name.toStdString();
        // The limit counts UTF-8 bytes, as common Linux file systems do. With .png taking 4, the
        // template of 300 letters must be cut to 251 or fewer.
        EXPECT_LE(name.toUtf8().size(), 255) << name.toStdString();
        EXPECT_TRUE(name.endsWith(QStringLiteral(".png"))) << name.toStdString();
        // The extension alone is 4 characters, so a longer name proves that something stands
        // before it.
        EXPECT_GT(name.size(), 4);
    }
    // A blank template names files like the default one.
    EXPECT_TRUE(tab->previewName().startsWith(QStringLiteral("Korvane_")));
    // The last case left three spaces in the store, so the button has a template to replace.
    tab->resetTemplateButton()->click();
    EXPECT_EQ(f.settings->filenameTemplate(), QStringLiteral("Korvane_{yyyy}-{MM}-{dd}_{HH}-{mm}-{ss}"));
}

TEST(SaveSettingsTabTest, TheFolderIsShownExpandedAndAnUnwritableOneIsRefused) {
    SettingsWindowFixture f;
    SaveSettingsTab* tab = openSave(f);
    ASSERT_NE(tab, nullptr);
    f.settings->setSaveDirectoryPath(QStringLiteral("~/Shots"));
    EXPECT_EQ(tab->shownFolder(), QDir::homePath() + QStringLiteral("/Shots"));

    const QString good = f.home.file(QStringLiteral("good"));
    // The folder has to exist before it is offered, since a path that was never created is the
    // refused case below.
    ASSERT_TRUE(QDir().mkpath(good));
    f.folders->answer = good;
    tab->chooseFolderButton()->click();
    EXPECT_EQ(f.settings->saveDirectoryPath(), good);
    EXPECT_FALSE(tab->folderMessage()->isVisibleTo(tab));

    // Nothing creates this path. The refusal must keep the earlier folder in the store and explain
    // itself in the message.
    f.folders->answer = f.home.file(QStringLiteral("missing"));
    tab->chooseFolderButton()->click();
    EXPECT_EQ(f.settings->saveDirectoryPath(), good);
    EXPECT_TRUE(tab->folderMessage()->isVisibleTo(tab));
    EXPECT_FALSE(tab->folderMessage()->text().isEmpty());

    // Resetting goes back to the pictures folder the fixture gave the store, and it must also take
    // away the message left by the refused choice.
    tab->resetFolderButton()->click();
    EXPECT_EQ(f.settings->saveDirectoryPath(), f.home.file(QStringLiteral("Pictures")));
    EXPECT_FALSE(tab->folderMessage()->isVisibleTo(tab));

    tab->autoSaveToggle()->click();
    EXPECT_TRUE(f.settings->autoSaveToDisk());
}

// What the window writes touches its own members only: every other byte of the file stays.
TEST(SaveSettingsTabTest, SettingsWrittenByTheWindowKeepForeignKeys) {
    // The uneven spacing matters: parsing the file and printing it afresh would even it out, and
    // the exact searches below would then fail.
    const QByteArray original = R"({
  "org.other.version" : {"type": "int", "value": 7},
  "zz.unknown":   [1, 2,   3]
})";
    SettingsWindowFixture f(original);
    SaveSettingsTab* tab = openSave(f);
    ASSERT_NE(tab, nullptr);
    tab->templateField()->setText(QStringLiteral("shot_{n}"));
    emit tab->templateField()->textEdited(QStringLiteral("shot_{n}"));
    tab->autoSaveToggle()->click();
    ASSERT_TRUE(f.file->flush());
    QFile file(f.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains(R"("org.other.version" : {"type": "int", "value": 7})")) << written.toStdString();
    EXPECT_TRUE(written.contains(R"("zz.unknown":   [1, 2,   3])")) << written.toStdString();
    // Shows that the window's change did reach the disk, so the foreign members lived through a
    // real write and not just in an untouched file.
    EXPECT_TRUE(written.contains("shot_{n}"));
}

}  // namespace
