/*
 * Checks reading a picture from disk, whole or reduced to a longest edge, along with its full size
 * and a flag for cut-short data. Pictures are drawn in memory, turned into file bytes by
 * encoded(), stored by written(), and their path goes to PictureReader::read. Since the drawn
 * pixels are known, size, orientation and completeness can be judged from the result alone.
 */
#include "Engine/PictureReader.h"

#include "support/TempDir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

// Left half red, right half blue: which side comes first shows the orientation.
QImage halves(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = size.width() / 2; x < size.width(); ++x) image.setPixel(x, y, qRgb(0, 0, 255));
    }
    return image;
}

// The file is closed on return, so its bytes are complete before a reader opens the path. Writing
// to a name again replaces the old content, as happens with the two JPEG cases.
QString written(const TempHome& home, const QString& name, const QByteArray& bytes) {
    QFile file(home.file(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

}  // namespace

TEST(PictureReaderTest, WorkingCopiesKeepTheFullSize) {
    TempHome home;
    struct Case {
        const char* name;
        const char* format;
        QSize stored;
        std::optional<int> maxEdge;
        QSize expectedImage;
    };
    // A reduced picture keeps its proportions: 900x1500 with edge 300 is divided by 5 and gives
    // 180x300. An edge beyond the picture's own size does not enlarge it.
    const Case cases[] = {
        {"jpeg reduced", "JPEG", {1600, 1200}, 400, {400, 300}},
        {"jpeg whole", "JPEG", {1600, 1200}, std::nullopt, {1600, 1200}},
        {"png reduced", "PNG", {900, 1500}, 300, {180, 300}},
        {"png smaller than the edge", "PNG", {200, 100}, 300, {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = written(home, QStringLiteral("p.") + c.format, encoded(halves(c.stored), c.format));
        const auto read = PictureReader::read(path, c.maxEdge);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->image.size(), c.expectedImage);
        EXPECT_EQ(read->fullSize, c.stored);
        EXPECT_FALSE(read->partial);
        // Red on the left, blue on the right, whatever the scale.
        const QColor left = read->image.pixelColor(2, read->image.height() / 2);
        const QColor right = read->image.pixelColor(read->image.width() - 3, read->image.height() / 2);
        // 200 of 255 leaves room for what JPEG compression and scaling do to the colours.
        EXPECT_GT(left.red(), 200);
        EXPECT_GT(right.blue(), 200);
    }
}

TEST(PictureReaderTest, ACutShortJpegIsReadInPartAndSaysSo) {
    TempHome home;
    // Busy pixels, so half the file lies well inside the picture's data.
    QImage busy(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) busy.setPixel(x, y, qRgb((x * 7 + y) % 256, (x ^ y) % 256, (y * 5) % 256));
    }
    const QByteArray whole = encoded(busy, "JPEG");
    // A JPEG has its size near the front, so half the bytes still give 800x600 although later rows
    // are lost.
    const QString path = written(home, QStringLiteral("cut.jpg"), whole.left(whole.size() / 2));
    for (const std::optional<int> edge : {std::optional<int>(200), std::optional<int>()}) {
        const auto read = PictureReader::read(path, edge);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(read->partial);
        EXPECT_EQ(read->fullSize, QSize(800, 600));
    }
    const QString intact = written(home, QStringLiteral("whole.jpg"), whole);
    // The same picture uncut must not set the flag, so the cut alone causes it.
    EXPECT_FALSE(PictureReader::read(intact, 200)->partial);
}

TEST(PictureReaderTest, WhatCannotBeReadIsAnUnreadableFile) {
    TempHome home;
    const QString text = written(home, QStringLiteral("notes.png"), "not a picture");
    // Wrong content and a missing file give the same error, which names the path asked for.
    for (const QString& path : {text, home.file(QStringLiteral("missing.jpg"))}) {
        const auto read = PictureReader::read(path, 100);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error(), ImageIOError::unreadableFile(path));
    }
}
