/*
 * Checks the names and the folder used for images that are dragged out as PNG files. Naming is
 * tested as a plain function of a suggested name and a number. The folder tests run in a runtime
 * directory of their own and cover permissions, a symlink in the folder's place, and pruning by
 * modification time. Writing goes through the same folder, so its name and mode are read from the
 * path that writeLosslessPNG returns.
 */
#include "Engine/ImageDragOutFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QUrl>

#include "support/RuntimeDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(ImageDragOutFilesTest, NamesFollowTheSuggestedName) {
    // Only the last suffix is dropped, so ".tar" stays, and the leading dot of ".hidden" does not
    // start a suffix. Control characters at the ends become underscores and are not trimmed, which
    // gives "_name_" and then "_7". A blank or empty name falls back to a fixed one.
    const std::pair<QString, QString> cases[] = {
        {"My Shot.jpeg", "My Shot_7.png"},
        {"a/b:c.png", "a_b_c_7.png"},
        {"\tname\n", "_name__7.png"},
        {"   ", "Korvane_7.png"},
        {"", "Korvane_7.png"},
        {"Korvane_Pin", "Korvane_Pin_7.png"},
        {"x*?\"<>|\\.tar.gz", "x_______.tar_7.png"},
        {".hidden", ".hidden_7.png"},
        {QString("a") + QChar(0) + "b\rc", "a_b_c_7.png"},
    };
    for (const auto& [suggested, expected] : cases) EXPECT_EQ(ImageDragOutFiles::fileName(suggested, 7), expected);
}

TEST(ImageDragOutFilesTest, LongNamesAreTrimmedToTheFileSystemLimit) {
    const QString han = QString(300, QChar(0x56FE));             // 3 bytes each in UTF-8
    const QString emoji = QString::fromUtf8("😀").repeated(100);  // 4 bytes, a surrogate pair
    for (const QString& base : {han, emoji, QString(400, u'a')}) {
        // The ending "_1765000000000.png" takes 18 bytes and leaves 237 for the base: 79 Han
        // characters, or 59 emoji with one byte unused. The lower bound of 240 catches a trim that
        // cuts too much.
        const QString name = ImageDragOutFiles::fileName(base + ".png", 1765000000000);
        EXPECT_LE(name.toUtf8().size(), 255);
        EXPECT_GT(name.toUtf8().size(), 240);
        EXPECT_TRUE(name.endsWith("_1765000000000.png"));
        // Half a surrogate pair does not survive the conversion to UTF-8 and back, so a cut emoji
        // would differ here.
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);  // no broken character
    }
}

class DragOutFolderTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one gets its own directory
    // object.
    ScopedRuntimeDir runtime;
};

TEST_F(DragOutFolderTest, WritesALosslessPrivatePNG) {
    QImage image(7, 5, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixelColor(3, 2, QColor(10, 200, 30, 255));
    image.setPixelColor(0, 0, QColor(255, 0, 0, 128));
    const auto path = ImageDragOutFiles::writeLosslessPNG(image, "shot.jpg");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(*path).dir().dirName(), "KorvaneDragOut");
    EXPECT_TRUE(QFileInfo(*path).fileName().startsWith("shot_"));
    struct stat info {};
    // The mode is read from the containing folder, not from the file: only the owner may enter it.
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(*path).path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    QImageReader reader(*path);
    EXPECT_EQ(reader.format(), "png");
    // PNG stores straight alpha, so the picture is brought back to the premultiplied source format
    // before the exact comparison.
    const QImage back = reader.read().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(back, image);
}

TEST_F(DragOutFolderTest, RefusesAFolderPlantedAsASymlink) {
    QTemporaryDir elsewhere;
    // The link points to a real directory, so a check that merely follows it would find nothing
    // wrong.
    ASSERT_TRUE(QFile::link(elsewhere.path(), runtime.filePath("KorvaneDragOut")));
    EXPECT_FALSE(ImageDragOutFiles::folder().has_value());
}

TEST_F(DragOutFolderTest, PruneKeepsTheNewestEntries) {
    const auto dir = ImageDragOutFiles::folder();
    ASSERT_TRUE(dir.has_value());
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1700000000);
    for (int i = 0; i < 30; ++i) {
        QFile file(*dir + QString("/f%1.png").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Times one second apart make the order certain, as files written in quick succession
        // could share a timestamp.
        file.setFileTime(base.addSecs(i), QFileDevice::FileModificationTime);
    }
    ImageDragOutFiles::prune(*dir);
    const QStringList left = QDir(*dir).entryList(QDir::Files);
    EXPECT_EQ(left.size(), 24);
    // With 30 files and 24 kept, f0 to f5 are the oldest six.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(left.contains(QString("f%1.png").arg(i)));
    ImageDragOutFiles::prune(*dir);
    EXPECT_EQ(QDir(*dir).entryList(QDir::Files).size(), 24);
    // The 25th file of a full folder: the oldest goes before the new one is written.
    QImage image(2, 2, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    ASSERT_TRUE(ImageDragOutFiles::writeLosslessPNG(image, "new").has_value());
    const QStringList after = QDir(*dir).entryList(QDir::Files);
    // The new file comes on top of the 24 that pruning keeps.
    EXPECT_EQ(after.size(), 25);
    EXPECT_TRUE(after.contains("f29.png"));
}

}  // namespace
