#include "Platform/Desktop/HugePageImage.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

// Laid out as Qt lays out its own images (rows padded to 4 bytes), writable, and shared by copies
// that outlive the first image.
TEST(HugePageImageTest, BehavesLikeAnImageQtMadeItself) {
    const struct {
        QSize size;
        QImage::Format format;
        bool ownMapping;  // starts on a 2 MiB boundary
    } cases[] = {
        {{1920, 1080}, QImage::Format_RGBA8888_Premultiplied, true},
        {{2001, 1501}, QImage::Format_RGB888, true},  // rows that need padding
        {{64, 64}, QImage::Format_ARGB32, false},     // small: an ordinary image
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        const QImage reference(c.size, c.format);
        QImage copy;
        {
            QImage image = makeHugePageImage(c.size, c.format);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), c.size);
            EXPECT_EQ(image.format(), c.format);
            EXPECT_EQ(image.bytesPerLine(), reference.bytesPerLine());
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.constBits()) % (2u << 20) == 0, c.ownMapping);
            image.fill(Qt::darkCyan);
            image.setPixelColor(c.size.width() - 1, c.size.height() - 1, Qt::yellow);
            copy = image;
        }
        EXPECT_EQ(copy.pixelColor(0, 0), QColor(Qt::darkCyan));
        EXPECT_EQ(copy.pixelColor(c.size.width() - 1, c.size.height() - 1), QColor(Qt::yellow));
    }
    EXPECT_TRUE(makeHugePageImage(QSize(0, 10), QImage::Format_RGB32).isNull());
}

namespace {

// Whether every page of the range is still mapped in this process.
bool mapped(const void* start, std::size_t bytes) {
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = std::uintptr_t(start) & ~(page - 1);
    return msync(reinterpret_cast<void*>(first), std::uintptr_t(start) + bytes - first, MS_ASYNC) == 0;
}

}  // namespace

// A kept picture's memory serves the next one (no fresh pages for the system to clear) until it is
// given back; memory not asked to be kept goes back at once.
TEST(HugePageImageTest, KeptMemoryServesTheNextPictureUntilGivenBack) {
    const QSize screen(1920, 1080);
    const std::size_t bytes = std::size_t(screen.width()) * screen.height() * 4;
    const auto make = [&](QSize size, bool keep) {
        return makeHugePageImage(size, QImage::Format_RGBA8888_Premultiplied, keep);
    };
    const uchar* first = nullptr;
    {
        QImage image = make(screen, true);
        first = image.constBits();
        const QImage copy = image;  // the memory is kept only once the last copy has gone
    }
    ASSERT_TRUE(mapped(first, bytes));
    {
        QImage smaller = make(QSize(1600, 900), true);
        EXPECT_EQ(smaller.constBits(), first);
        smaller.fill(Qt::red);
        EXPECT_EQ(smaller.pixelColor(1599, 899), QColor(Qt::red));
        // Not asked to keep: made anew, and unmapped when freed.
        const uchar* own = nullptr;
        {
            const QImage other = make(screen, false);
            own = other.constBits();
            EXPECT_NE(own, first);
        }
        EXPECT_FALSE(mapped(own, bytes));
    }
    releaseKeptHugePageImage();
    EXPECT_FALSE(mapped(first, bytes));
}

// While recycling, a freed picture's memory serves the next one of about its size (never a much
// smaller one, which would hold all its pages); the end gives it back.
TEST(HugePageImageTest, WhileRecyclingAFreedPictureServesTheNextOfAboutItsSize) {
    const QSize photo(1920, 1080);
    const std::size_t bytes = std::size_t(photo.width()) * photo.height() * 4;
    const auto make = [](QSize size) { return makeHugePageImage(size, QImage::Format_RGBA8888_Premultiplied); };
    beginHugePageRecycling();
    const uchar* first = make(photo).constBits();
    ASSERT_TRUE(mapped(first, bytes));
    {
        const QImage smaller = make(QSize(1200, 1000));
        EXPECT_NE(smaller.constBits(), first);
    }
    const uchar* second = nullptr;
    {
        QImage next = make(photo);
        second = next.constBits();
        next.fill(Qt::blue);
        EXPECT_EQ(next.pixelColor(1919, 1079), QColor(Qt::blue));
    }
    EXPECT_EQ(second, first);
    endHugePageRecycling();
    EXPECT_FALSE(mapped(first, bytes));
}
