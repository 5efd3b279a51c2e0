#include "Views/Common/ImageFilePanels.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the check on the panel once it is shown, then confirms it.
void whenPanelShows(const std::function<void(QFileDialog&)>& check) {
    QTimer::singleShot(0, [check] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(panel, nullptr);
        check(*panel);
        static_cast<QDialog*>(panel)->accept();
    });
}

}  // namespace

TEST(ImageFilePanelsTest, SavePanelProposesTheNameWithTheFormatsExtension) {
    TempHome home;
    QString proposed;
    QString folder;
    whenPanelShows([&](QFileDialog& panel) {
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
    for (const char* name : {"a.png", "b.txt"}) {
        QFile file(home.file(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList filters;
    whenPanelShows([&](QFileDialog& panel) {
        filters = panel.nameFilters();
        panel.setDirectory(home.path());
        panel.selectFile(home.file(QStringLiteral("a.png")));
    });
    const QStringList chosen = ImageFilePanels::openImagePanel(false, QStringLiteral("打开"));
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters.first().contains(QStringLiteral("*.heic")));
    EXPECT_TRUE(filters.first().contains(QStringLiteral("*.ktx2")));
    EXPECT_FALSE(filters.first().contains(QStringLiteral("*.txt")));
    EXPECT_EQ(chosen, QStringList{home.file(QStringLiteral("a.png"))});
}
