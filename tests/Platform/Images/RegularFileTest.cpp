#include "Platform/Images/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(RegularFileTest, ReadsPlainFilesOnlyAndOnlyAsFarAsTheirSizeAtOpen) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.bin"));
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'k'));
    }
    const QString link = dir.filePath(QStringLiteral("link.bin"));
    ASSERT_TRUE(QFile::link(plain, link));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    EXPECT_EQ(RegularFile::read(plain, 1000), QByteArray(1000, 'k'));
    EXPECT_EQ(RegularFile::read(link, 1000), QByteArray(1000, 'k'));  // a link to a file is that file
    EXPECT_FALSE(RegularFile::read(plain, 999).has_value());          // over the cap: not read at all
    EXPECT_FALSE(RegularFile::read(dir.filePath(QStringLiteral("folder")), 1000).has_value());
    EXPECT_FALSE(RegularFile::read(dir.filePath(QStringLiteral("missing")), 1000).has_value());
    EXPECT_FALSE(RegularFile::read(QStringLiteral("/dev/null"), 1000).has_value());

    // A file that reports size 0 but has content: the size seen at open bounds the read.
    const auto status = RegularFile::read(QStringLiteral("/proc/self/status"), 1 << 20);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->isEmpty());
}
