/*
 * Checks how browse preferences are turned into settings values and back. Each direction is tested
 * apart: a raw value is written under the store's key and then loaded, or a preference is saved
 * and the raw value inspected. Loading falls back to a default or to nothing when a value does not
 * fit, while saving brings numbers into range first. The folder tests also create and remove real
 * folders, because loading depends on what is on disk.
 */
#include "State/Browse/BrowsePreferencesStore.h"

#include "Platform/Settings/SettingsFile.h"
#include "Platform/Settings/TypedSettings.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace Store = BrowsePreferencesStore;

namespace {

// dir must be declared before file, because the initialiser of file takes its path from dir. The
// folder also outlives the open settings file that way.
struct Settings {
    QTemporaryDir dir;
    std::unique_ptr<SettingsFile> file = TypedSettings::open(dir.filePath("settings.json"));
    void set(const char* key, const QVariant& value) { file->setValue(QLatin1String(key), value); }
    QVariant get(const char* key) const { return file->value(QLatin1String(key)); }
};

}  // namespace

TEST(BrowsePreferencesStoreTest, NothingStoredGivesDefaults) {
    const Settings s;
    EXPECT_EQ(Store::loadLastFolder(*s.file), std::nullopt);
    EXPECT_TRUE(Store::loadRecentFolders(*s.file).isEmpty());
    EXPECT_EQ(Store::loadSortField(*s.file), BrowseSortField::name);
    EXPECT_EQ(Store::loadSortOrder(*s.file), BrowseSortOrder::ascending);
    EXPECT_EQ(Store::loadThumbnailSize(*s.file), 168);
    EXPECT_FALSE(Store::loadShowFilmstrip(*s.file));
    EXPECT_EQ(Store::loadSlideshowInterval(*s.file), 3);
}

// Sizes are accepted from 100 to 300 and intervals from 1 to 15, both ends included. A value
// outside gives the default, not the nearest limit.
TEST(BrowsePreferencesStoreTest, NumbersLoadOnlyWithinTheirRanges) {
    // Each value is stored under both keys. So 15 is too small for a size and reads as 168, yet it
    // is a valid interval and reads as 15.
    const std::tuple<QVariant, double, double> cases[] = {
        // stored, thumbnail size read, interval read
        {300.0, 300, 3},
        {100.0, 100, 3},
        {300.5, 168, 3},
        {99.9, 168, 3},
        {0.0, 168, 3},
        {-5.0, 168, 3},
        {QStringLiteral("abc"), 168, 3},
        {1.0, 168, 1},
        {15.0, 168, 15},
        {0.5, 168, 3},
        {16.0, 168, 3},
        {150, 150, 3},
    };
    for (const auto& [stored, size, interval] : cases) {
        Settings s;
        s.set(Store::thumbnailSizeKey, stored);
        s.set(Store::slideshowIntervalKey, stored);
        EXPECT_EQ(Store::loadThumbnailSize(*s.file), size) << stored.toString().toStdString();
        EXPECT_EQ(Store::loadSlideshowInterval(*s.file), interval) << stored.toString().toStdString();
    }
}

// Unlike loading, saving moves a number to the nearest limit: 40 is stored as size 100 and as
// interval 15.
TEST(BrowsePreferencesStoreTest, SavesClamp) {
    // NaN compares false with everything, so it needs its own row; it must end up at the lower
    // limits, 100 and 1.
    const std::tuple<double, double, double> cases[] = {
        // saved, thumbnail stored, interval stored
        {50, 100, 15}, {1000, 300, 15}, {0.2, 100, 1}, {40, 100, 15}, {std::nan(""), 100, 1}, {7, 100, 7},
    };
    for (const auto& [saved, size, interval] : cases) {
        Settings s;
        Store::saveThumbnailSize(*s.file, saved);
        Store::saveSlideshowInterval(*s.file, saved);
        EXPECT_EQ(s.get(Store::thumbnailSizeKey).toDouble(), size) << saved;
        EXPECT_EQ(s.get(Store::slideshowIntervalKey).toDouble(), interval) << saved;
    }
}

// The Chinese texts are what the settings file holds. Changing one would make files that already
// contain it load as the default, just as the unknown text "size" does here.
TEST(BrowsePreferencesStoreTest, SortSettingsReadOnlyTheirRawValues) {
    // Each value goes under both keys, so the file size text sets the field and leaves the order
    // at ascending, and the descending text does the reverse.
    const std::tuple<QVariant, BrowseSortField, BrowseSortOrder> cases[] = {
        {QStringLiteral("文件大小"), BrowseSortField::fileSize, BrowseSortOrder::ascending},
        {QStringLiteral("降序"), BrowseSortField::name, BrowseSortOrder::descending},
        {QStringLiteral("size"), BrowseSortField::name, BrowseSortOrder::ascending},
        {3, BrowseSortField::name, BrowseSortOrder::ascending},
    };
    for (const auto& [stored, field, order] : cases) {
        Settings s;
        s.set(Store::sortFieldKey, stored);
        s.set(Store::sortOrderKey, stored);
        EXPECT_EQ(Store::loadSortField(*s.file), field);
        EXPECT_EQ(Store::loadSortOrder(*s.file), order);
    }
    Settings s;
    Store::saveSortOrder(*s.file, BrowseSortOrder::descending);
    Store::saveSortField(*s.file, BrowseSortField::createdDate);
    EXPECT_EQ(s.get(Store::sortOrderKey).toString(), "降序");
    EXPECT_EQ(s.get(Store::sortFieldKey).toString(), "创建时间");
}

TEST(BrowsePreferencesStoreTest, RecentFolders) {
    Settings s;
    QList<QUrl> twelve;
    for (int i = 0; i < 12; ++i) {
        const QString path = s.dir.filePath(QString("f%1").arg(i));
        QDir().mkpath(path);
        twelve << QUrl::fromLocalFile(path + "/");
    }
    // Twelve folders go in and the first eight are kept, so callers must pass the most recent
    // first.
    Store::saveRecentFolders(*s.file, twelve);
    const QStringList stored = s.get(Store::recentFoldersKey).toStringList();
    ASSERT_EQ(stored.size(), 8);
    EXPECT_EQ(stored.first(), s.dir.filePath("f0"));  // standardised: no trailing separator

    // An empty list is stored as an empty list and the key stays, whereas saving no last folder
    // removes its key.
    Store::saveRecentFolders(*s.file, {});
    EXPECT_TRUE(s.file->contains(QLatin1String(Store::recentFoldersKey)));
    EXPECT_TRUE(s.get(Store::recentFoldersKey).toList().isEmpty());

    // Opening the temporary QFile creates an empty file, which is closed at the end of the
    // statement. The list below then holds a path that does not exist, a plain file, f1, a second
    // spelling of f1, and f2. Only f1 and f2 may come back, in that order.
    QFile(s.dir.filePath("plain")).open(QIODevice::WriteOnly);
    s.set(Store::recentFoldersKey, QStringList{s.dir.filePath("gone"), s.dir.filePath("plain"), s.dir.filePath("f1"),
                                               s.dir.filePath("f2/../f1"), s.dir.filePath("f2")});
    const QList<QUrl> loaded = Store::loadRecentFolders(*s.file);
    EXPECT_EQ(loaded,
              (QList<QUrl>{QUrl::fromLocalFile(s.dir.filePath("f1")), QUrl::fromLocalFile(s.dir.filePath("f2"))}));
    // A single number among the texts discards the whole list, even though f1 exists.
    s.set(Store::recentFoldersKey, QVariantList{s.dir.filePath("f1"), 3});
    EXPECT_TRUE(Store::loadRecentFolders(*s.file).isEmpty());  // not all texts
}

TEST(BrowsePreferencesStoreTest, LastFolder) {
    Settings s;
    QDir().mkpath(s.dir.filePath("a"));
    // The path is cleaned before it is stored, so "a/./" is saved as "a".
    Store::saveLastFolder(*s.file, QUrl::fromLocalFile(s.dir.filePath("a/./")));
    EXPECT_EQ(s.get(Store::lastFolderKey).toString(), s.dir.filePath("a"));
    EXPECT_EQ(Store::loadLastFolder(*s.file), QUrl::fromLocalFile(s.dir.filePath("a")));
    QDir(s.dir.filePath("a")).removeRecursively();
    // Existence is checked on loading, and a vanished folder reads as none without the key being
    // erased.
    EXPECT_EQ(Store::loadLastFolder(*s.file), std::nullopt);
    EXPECT_TRUE(s.file->contains(QLatin1String(Store::lastFolderKey)));  // left in place
    QFile(s.dir.filePath("file")).open(QIODevice::WriteOnly);
    // A path that exists but is a file is refused like a missing one.
    s.set(Store::lastFolderKey, s.dir.filePath("file"));
    EXPECT_EQ(Store::loadLastFolder(*s.file), std::nullopt);
    Store::saveLastFolder(*s.file, std::nullopt);
    EXPECT_FALSE(s.file->contains(QLatin1String(Store::lastFolderKey)));
}
