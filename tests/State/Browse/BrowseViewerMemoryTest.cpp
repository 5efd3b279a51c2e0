#include "Engine/Browse/BrowseDecodeBudget.h"
#include "State/Browse/BrowseTestSupport.h"

#include "support/PeakMemory.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type) + data;
    return bigEndian(quint32(data.size())) + body + bigEndian(crc32(body));
}

// A PNG of zeros: a few hundred kilobytes that decode to width × height pixels. colourType 0 grey,
// 2 RGB, 6 RGBA; 8 bits a sample. With `storedRows` only so many rows follow the header.
QByteArray pngBomb(int width, int height, int colourType, int storedRows = -1) {
    const int channels = colourType == 0 ? 1 : (colourType == 2 ? 3 : 4);
    const qsizetype rowCount = storedRows < 0 ? height : storedRows;
    const QByteArray rows(rowCount * (1 + qsizetype(width) * channels), '\0');
    QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height));
    header += char(8);
    header += char(colourType);
    header += QByteArray(3, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(rows, 9).mid(4)) +
           chunk("IEND", {});
}

// A GIF whose screen is 65535 × 65535 with one 1 × 1 frame.
QByteArray giantScreenGif() {
    QByteArray gif("GIF89a");
    gif += QByteArray("\xff\xff\xff\xff\x80\x00\x00", 7);
    gif += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    gif += QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    gif += QByteArray("\x02\x02\x44\x01\x00\x3b", 6);
    return gif;
}

// A BMP header of 8000 × 8000 × 24 bits and no pixels after it.
QByteArray headerOnlyBmp() {
    QByteArray info(40, '\0');
    qToLittleEndian(quint32(40), info.data());
    qToLittleEndian(qint32(8000), info.data() + 4);
    qToLittleEndian(qint32(8000), info.data() + 8);
    qToLittleEndian(quint16(1), info.data() + 12);
    qToLittleEndian(quint16(24), info.data() + 14);
    QByteArray file("BM");
    QByteArray rest(12, '\0');
    qToLittleEndian(quint32(14 + 40 + 8000 * 8000 * 3), rest.data());
    qToLittleEndian(quint32(14 + 40), rest.data() + 8);
    return file + rest + info;
}

}  // namespace

// Twelve files made to hurt a viewer: compression bombs, sizes past the decoder's budget, cut-off
// data, a header without pixels. Stepping through them, waiting and then without waiting, never
// holds more than what the two image caches may keep.
TEST(BrowseViewerMemoryTest, AHostileFolderStaysWithinTheCacheBudgets) {
    BrowseHarness h;
    const QString folder = h.folder();
    const QByteArray greyBomb = pngBomb(8192, 8192, 0);
    BrowseFixtures::write(folder + "/a-grey-bomb.png", greyBomb);
    BrowseFixtures::write(folder + "/b-rgb-bomb.png", pngBomb(8000, 8000, 2));
    BrowseFixtures::write(folder + "/c-rgba-bomb.png", pngBomb(7000, 7000, 6));
    BrowseFixtures::write(folder + "/d-cut-bomb.png", greyBomb.left(greyBomb.size() / 2));
    BrowseFixtures::write(folder + "/e-past-budget.png", pngBomb(100000, 100000, 0, 2));
    BrowseFixtures::write(folder + "/f-giant-screen.gif", giantScreenGif());
    BrowseFixtures::write(folder + "/g-header-only.bmp", headerOnlyBmp());
    BrowseFixtures::write(folder + "/h-empty.png", {});
    BrowseFixtures::write(folder + "/i-not-a-picture.jpg", "no picture here");
    {
        QImage photo(6000, 4000, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        ASSERT_TRUE(photo.save(folder + "/j-large.jpg", "JPEG", 50));
    }
    QFile large(folder + "/j-large.jpg");
    ASSERT_TRUE(large.open(QIODevice::ReadOnly));
    BrowseFixtures::write(folder + "/k-cut.jpg", large.read(large.size() / 3));
    BrowseFixtures::write(folder + "/l-strip.png", pngBomb(16, 100000, 0));
    h.open();
    ASSERT_EQ(h.vm->filteredItems().size(), 12u);

    int shown = 0;
    const std::optional<qint64> growth = peakMemoryGrowth([&] {
        h.vm->enterViewer(h.vm->filteredItems().front());
        for (int step = 0; step < 12; ++step) {
            ASSERT_TRUE(h.waitLoaded());
            if (h.vm->viewerImage()) ++shown;
            h.vm->navigateByOffset(1, false);
        }
        for (int step = 0; step < 12; ++step) h.vm->navigateByOffset(-1, false);
        ASSERT_TRUE(h.waitLoaded());
        h.vm.reset();  // waits for the decodes still running
    });
    EXPECT_EQ(BrowseDecodeBudget::inUse(), 0);
    // Bombs, the large photo, the cut ones (what decodes of them) and the strip show something.
    EXPECT_GE(shown, 5);
    if (!growth) GTEST_SKIP() << "peak memory not measurable here";
    const qint64 budgets = BrowseImageCache::thumbnailCostLimit + BrowseImageCache::viewerCostLimit;
    EXPECT_LE(*growth, budgets) << "peak growth " << *growth / (1024 * 1024) << " MiB";
}
