/*
 * These tests open the real modal file panels and inspect them from inside. A panel call blocks in
 * its own event loop until the dialog closes, so each test first queues a check, then makes the
 * call; the check runs in that loop, copies what it needs into captured locals and the panel is
 * accepted. Assertions on the returned path or the copied values follow once the call is back.
 */
#include "Views/Common/ImageFilePanels.h"
#include "support/TempDir.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the check on the panel once it is shown, then confirms it.
void whenPanelShows(const std::function<void(QFileDialog&)>& check) {
    // A zero timer fires only when an event loop runs, which here is the panel's own, so this must
    // be armed before the panel opens. The check is captured by value because the caller's
    // temporary function is gone by then.
    QTimer::singleShot(0, [check] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(panel, nullptr);
        // A failed ASSERT inside the check leaves only the check; the accept below still runs, so
        // the blocked panel call can return.
        check(*panel);
        // QFileDialog makes accept protected while QDialog has it public. The call is virtual, so
        // the file dialog's own version still runs.
        static_cast<QDialog*>(panel)->accept();
    });
}

}  // namespace

TEST(ImageFilePanelsTest, SavePanelProposesTheNameWithTheFormatsExtension) {
    TempHome home;
    QString proposed;
    QString folder;
    whenPanelShows([&](QFileDialog& panel) {
        // This is the object name inside Qt's own dialog; a native desktop dialog would have no
        // such child to find.
        proposed = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        folder = panel.directory().absolutePath();
    });
    const QString chosen = ImageFilePanels::saveImagePanel(QStringLiteral("shot.png"), ExportFormat::jpeg, home.path());
    EXPECT_EQ(proposed, QStringLiteral("shot.jpg"));
    EXPECT_EQ(folder, QDir(home.path()).absolutePath());
    EXPECT_EQ(chosen, QDir(home.path()).filePath(QStringLiteral("shot.jpg")));
}

TEST(ImageFilePanelsTest, OpenPanelListsImagesOnly) {
    TempHome home;
    // Empty files are enough, since the panel filters by name and nothing is decoded here.
    for (const char* name : {"a.png", "b.txt"}) {
        QFile file(home.file(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList filters;
    whenPanelShows([&](QFileDialog& panel) {
        filters = panel.nameFilters();
        // The open panel is given no folder, so the test moves it to the temporary one before
        // selecting.
        panel.setDirectory(home.path());
        panel.selectFile(home.file(QStringLiteral("a.png")));
    });
    const QStringList chosen = ImageFilePanels::openImagePanel(false, QStringLiteral("打开"));
    // A single filter leaves the user no "all files" entry to switch to.
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters.first().contains(QStringLiteral("*.heic")));
    // Patterns are separated by spaces, so the trailing space keeps "*.ktx2" from passing as
    // "*.ktx".
    EXPECT_TRUE(filters.first().contains(QStringLiteral("*.ktx ")));
    // Listed by the browser, but Korvane cannot open them.
    for (const char* unopenable : {"*.ktx2", "*.pvr", "*.ico"}) {
        EXPECT_FALSE(filters.first().contains(QString::fromLatin1(unopenable))) << unopenable;
    }
    EXPECT_FALSE(filters.first().contains(QStringLiteral("*.txt")));
    EXPECT_EQ(chosen, QStringList{home.file(QStringLiteral("a.png"))});
}

TEST(ImageFilePanelsTest, SavePanelShowsTheSizeAndDateColumnsWhole) {
    TempHome home;
    QFile file(home.file(QStringLiteral("a long name of a picture taken on a sunny day.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // More than a megabyte gives the size column a realistic text to fit, where an empty file
    // would need little room.
    file.write(QByteArray(1234567, 'x'));
    file.close();
    QStringList cut;
    whenPanelShows([&](QFileDialog& panel) {
        auto* details = panel.findChild<QTreeView*>();
        ASSERT_NE(details, nullptr);
        // The file system model reads folders in the background, so the rows are not there when
        // the panel first shows. With no rows the width check would pass without testing anything.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return details->model() && details->model()->rowCount(details->rootIndex()) > 0; },
                            hangFence(10000)));
        details->doItemsLayout();
        QHeaderView* header = details->header();
        // Size, type and date: each at least as wide as what it shows.
        for (int column = 1; column < header->count(); ++column) {
            if (header->isSectionHidden(column)) continue;
            // What the column shows in its rows, whole.
            int needed = 0;
            const QAbstractItemModel* model = details->model();
            for (int row = 0; row < model->rowCount(details->rootIndex()); ++row) {
                const QString text = model->index(row, column, details->rootIndex()).data().toString();
                needed = std::max(needed, details->fontMetrics().horizontalAdvance(text));
            }
            // Collects the titles of columns that are too narrow, so that a failure names them.
            if (header->sectionSize(column) < needed) cut << model->headerData(column, Qt::Horizontal).toString();
        }
        EXPECT_GE(panel.width(), 700);
    });
    ImageFilePanels::saveImagePanel(QStringLiteral("shot"), ExportFormat::png, home.path());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u',').toStdString();
}
