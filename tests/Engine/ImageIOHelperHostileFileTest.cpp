// Hostile files through the real loading path: bombs, special files and files cut short while
// they load. Every one must fail with the loader's error, quickly and without a big allocation.
#include "Engine/HostileImageFiles.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/SpecialFormatFixtures.h"
#include "Platform/Images/DecoderBudget.h"
#include "support/PeakMemory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 budgetBytes = DecoderBudget::maxPixels * 4;
// What refusing a file may cost at most: a small part of the budget.
constexpr qint64 refusalBytes = budgetBytes / 8;

bool isUnreadable(const std::expected<QImage, ImageIOError>& result, const QString& path) {
    return !result && result.error() == ImageIOError::unreadableFile(path);
}

}  // namespace

TEST(ImageIOHelperHostileFileTest, BombsAreRefusedFromTheirHeaders) {
    QTemporaryDir dir;
    const QByteArray svgz = hostile::svgzBomb(qint64(3) << 30);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"claims-30000.jpg", hostile::jpegClaiming(30000, 30000)},  // past Qt's allocation limit too
        {"claims-15000.jpg", hostile::jpegClaiming(15000, 15000)},  // inside it, past the budget
        {"grey.png", hostile::zeroPng(30000, 30000, 8, 0)},
        {"mono.png", hostile::zeroPng(30000, 30000, 1, 0)},
        {"bomb.png", svgz},
        {"bomb.svgz", svgz},
        {"bomb.svg", svgz},
        // Images inside a drawing, which QtSvg would decode with any Qt reader.
        {"inline-svgz.svg",
         hostile::svgWithImages({hostile::dataReference("image/svg+xml", hostile::svgzBomb(qint64(1) << 30))})},
        {"inline-grey.svg",
         hostile::svgWithImages({hostile::dataReference("image/png", hostile::zeroPng(30000, 30000, 8, 0))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.bytes.size(), 4 << 20);
        const QString path = fixtures::writeFile(dir, QString::fromLatin1(c.name), c.bytes);
        std::optional<std::expected<QImage, ImageIOError>> loaded;
        const auto growth = peakMemoryGrowth([&] { loaded = ImageIOHelper::loadImage(path); });
        EXPECT_TRUE(isUnreadable(*loaded, path));
        if (growth) {
            EXPECT_LT(*growth, refusalBytes);
        }
        // The same bytes from the clipboard.
        EXPECT_FALSE(ImageIOHelper::loadImage(c.bytes).has_value());
    }
}

TEST(ImageIOHelperHostileFileTest, ALongScrollingCaptureLoadsWithoutASecondCopy) {
    QTemporaryDir dir;
    const QString path = fixtures::writeFile(dir, QStringLiteral("scroll.png"), hostile::zeroPng(1920, 60000, 8, 2));
    const qint64 bitmapBytes = qint64(1920) * 60000 * 4;
    std::optional<std::expected<QImage, ImageIOError>> loaded;
    const auto growth = peakMemoryGrowth([&] { loaded = ImageIOHelper::loadImage(path); });
    ASSERT_TRUE(loaded->has_value());
    EXPECT_EQ((*loaded)->size(), QSize(1920, 60000));
    EXPECT_TRUE(ImageIOHelper::followsConvention(**loaded));
    EXPECT_EQ((*loaded)->pixel(1919, 59999), 0xff000000u);
    // Decoded once and converted in place: well below two bitmaps.
    if (growth) {
        EXPECT_LT(*growth, bitmapBytes * 5 / 4);
    }
}

TEST(ImageIOHelperHostileFileTest, OnlyRegularFilesAreRead) {
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path("socket.png").toLocal8Bit().constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Larger than any file we read: refused unread (sparse, so it costs no disk).
    ASSERT_EQ(::truncate(fixtures::writeFile(dir, QStringLiteral("huge.png"), "\x89PNG").toLocal8Bit().constData(),
                         DecoderBudget::maxFileBytes + 1),
              0);
    const char* fifos[] = {"x.png", "x.psd", "x.dds", "x.ktx", "x.pkm", "x.svg", "x.pdf", "x.jxl"};
    for (const char* name : fifos) ASSERT_EQ(::mkfifo(path(name).toLocal8Bit().constData(), 0600), 0) << name;

    // A drawing whose image is the FIFO: QtSvg would open it by name.
    const QString linking =
        fixtures::writeFile(dir, QStringLiteral("linking.svg"), hostile::svgWithImages({path("x.png").toUtf8()}));
    QStringList paths{path("zero.png"), path("folder.png"), path("socket.png"), path("huge.png"), linking};
    for (const char* name : fifos) paths.append(path(name));
    for (const QString& file : paths) {
        SCOPED_TRACE(file.toStdString());
        auto load = std::async(std::launch::async, [&] { return ImageIOHelper::loadImage(file); });
        if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "blocked";
            // Give the blocked reader a writer that leaves at once, so the test can end.
            const int writer = ::open(file.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        EXPECT_TRUE(isUnreadable(load.get(), file));
    }
    ::close(socket);
}

// Another program shortens and rewrites each file while it loads, over and over.
TEST(ImageIOHelperHostileFileTest, FilesShortenedWhileLoadingDoNotCrash) {
    QTemporaryDir dir;
    fixtures::Psd psd;
    psd.width = psd.height = 1024;
    psd.imageData = QByteArray(3 * 1024 * 1024, '\x40');
    fixtures::Dds dds;
    dds.width = dds.height = 1024;
    fixtures::Ktx ktx;
    ktx.width = ktx.height = 1024;
    fixtures::Pkm pkm;
    pkm.width = pkm.height = 1024;
    const std::pair<const char*, QByteArray> files[] = {
        {"race.psd", fixtures::build(psd)},
        {"race.dds", fixtures::build(dds)},
        {"race.ktx", fixtures::build(ktx)},
        {"race.pkm", fixtures::build(pkm)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const QString path = fixtures::writeFile(dir, QString::fromLatin1(name), bytes);
        ASSERT_TRUE(ImageIOHelper::loadImage(path).has_value());
        std::atomic<bool> stop = false;
        std::thread shortener([&, data = bytes] {
            const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY);
            for (qint64 cut = 0; !stop; cut = (cut + 4099) % data.size()) {
                (void)!::ftruncate(fd, cut);
                (void)!::pwrite(fd, data.constData(), size_t(data.size()), 0);
            }
            ::close(fd);
        });
        // Any mix of images and errors; an image is never a misread size.
        for (int i = 0; i < 200; ++i) {
            const auto image = ImageIOHelper::loadImage(path);
            if (image) {
                EXPECT_EQ(image->size(), QSize(1024, 1024));
            }
        }
        stop = true;
        shortener.join();
    }
}
