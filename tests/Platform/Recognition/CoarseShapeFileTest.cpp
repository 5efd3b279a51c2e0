#include "Platform/Recognition/CoarseShapeFile.h"

#include "support/FileBytes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::vector<CoarseShape> someShapes() {
    std::vector<CoarseShape> shapes(3);
    for (size_t i = 0; i < shapes.size(); ++i) {
        for (size_t s = 0; s < shapes[i].density.size(); ++s) shapes[i].density[s] = int((i * 97 + s * 13) % 256);
        shapes[i].aspect = 0.5 + double(i) / 3;
    }
    shapes[2] = CoarseShape{};  // a glyph the font lacks
    return shapes;
}

}  // namespace

TEST(CoarseShapeFileTest, ReadsBackWhatItStored) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cache/glyph-shapes/font.shapes"));
    ASSERT_TRUE(CoarseShapeFile::write(path, "key", someShapes()));
    EXPECT_EQ(CoarseShapeFile::read(path, "key", 3), someShapes());
}

// Whatever is wrong with the file, nothing is read from it: the shapes are worked out anew.
TEST(CoarseShapeFileTest, ReadsNothingFromAMissingDamagedOrStaleFile) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.shapes"));
    EXPECT_FALSE(CoarseShapeFile::read(path, "key", 3)) << "missing";
    ASSERT_TRUE(CoarseShapeFile::write(path, "key", someShapes()));
    const QByteArray good = FileBytes::readAll(path);
    EXPECT_FALSE(CoarseShapeFile::read(path, "other key", 3)) << "another font or renderer";
    EXPECT_FALSE(CoarseShapeFile::read(path, "key", 4)) << "other glyphs";
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        {"empty", QByteArray()},
        {"cut short", good.left(good.size() / 2)},
        {"a byte of a shape changed",
         QByteArray(good).replace(good.size() / 2, 1, QByteArray(1, char(good[good.size() / 2] ^ 0x10)))},
        {"more after its end", good + "x"},
        {"not a shape file", QByteArray("coarse shapes, but not as stored here")},
    };
    for (const auto& [what, bytes] : damaged) {
        FileBytes::writeAll(path, bytes);
        EXPECT_FALSE(CoarseShapeFile::read(path, "key", 3)) << what;
    }
}

// The file is replaced whole or not at all: a write that cannot finish leaves the old file as it was.
TEST(CoarseShapeFileTest, ReplacesTheFileWholeOrNotAtAll) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.shapes"));
    ASSERT_TRUE(CoarseShapeFile::write(path, "old", someShapes()));
    std::vector<CoarseShape> newer = someShapes();
    newer[0].aspect = 2;
    ASSERT_TRUE(CoarseShapeFile::write(path, "new", newer));
    EXPECT_EQ(CoarseShapeFile::read(path, "new", 3), newer);
    EXPECT_FALSE(CoarseShapeFile::read(path, "old", 3));

    const QByteArray before = FileBytes::readAll(path);
    std::vector<CoarseShape> outOfRange = someShapes();
    outOfRange[1].density[0] = 300;
    EXPECT_FALSE(CoarseShapeFile::write(path, "new", outOfRange));
    // A folder where the file should go: its temporary copy is written, and never takes its place.
    const QString blocked = dir.filePath(QStringLiteral("blocked.shapes"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    EXPECT_FALSE(CoarseShapeFile::write(blocked, "new", newer));
    EXPECT_EQ(FileBytes::readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("font.shapes")});
}
