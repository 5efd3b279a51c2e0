/*
 * Converts the browser's preferences between typed values and the raw entries of a settings file.
 * The loaders check the stored type, range or folder and fall back to a default or leave the entry
 * out, so callers never handle a read error. The savers go through one helper that stores and then
 * syncs, except when the last folder is removed, which syncs by itself. Nothing is cached here, so
 * loads and saves can come in any order.
 */
#include "State/Browse/BrowsePreferencesStore.h"

#include "Models/Browse/BrowseFolderURL.h"
#include "Platform/Settings/SettingsFile.h"
#include "Platform/Settings/TypedSettings.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace BrowsePreferencesStore {
namespace {

bool isDirectory(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

// The double getter: numbers, Booleans and numeric text; anything else 0.
double storedDouble(const SettingsFile& settings, const char* key) {
    return TypedSettings::lenientNumber(settings.value(QLatin1String(key)));
}

// Out-of-range values are replaced, not clamped: a thumbnail size of 350 in the file loads as 168,
// while saving 350 stores 300. An absent key arrives as 0, which lies below both ranges used here,
// and a NaN fails both comparisons, so each ends at the fallback.
double loadWithin(const SettingsFile& settings, const char* key, double lower, double upper, double fallback) {
    const double value = storedDouble(settings, key);
    return value >= lower && value <= upper ? value : fallback;
}

void write(SettingsFile& settings, const char* key, const QVariant& value) {
    settings.setValue(QLatin1String(key), value);
    settings.sync();
}

}  // namespace

double clampPreferringNumber(double value, double lower, double upper) {
    // NaN has to be caught first: its comparisons are false, so std::max and std::min would both
    // hand it through unchanged.
    if (std::isnan(value)) return lower;
    return std::min(std::max(value, lower), upper);
}

std::optional<QUrl> loadLastFolder(const SettingsFile& settings) {
    const QVariant value = settings.value(QLatin1String(lastFolderKey));
    // Without the type check, toString() would turn a stored number into text and treat it as a
    // path.
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    const QString path = value.toString();
    if (path.isEmpty() || !isDirectory(path)) return std::nullopt;
    return QUrl::fromLocalFile(path);
}

void saveLastFolder(SettingsFile& settings, const std::optional<QUrl>& folder) {
    if (!folder) {
        settings.remove(QLatin1String(lastFolderKey));
        settings.sync();
        return;
    }
    write(settings, lastFolderKey, BrowseFolderURL::standardized(*folder).toLocalFile());
}

QList<QUrl> loadRecentFolders(const SettingsFile& settings) {
    const QVariant value = settings.value(QLatin1String(recentFoldersKey));
    // Both list types are accepted because saveRecentFolders hands over a QStringList; toList()
    // then lets one loop serve either.
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList) return {};
    const QVariantList entries = value.toList();
    // The string-array getter gives nothing unless every element is a text.
    for (const QVariant& entry : entries) {
        if (entry.typeId() != QMetaType::QString) return {};
    }
    QList<QUrl> folders;
    for (const QVariant& entry : entries) {
        const QString path = entry.toString();
        if (path.isEmpty() || !isDirectory(path)) continue;
        const QUrl url = BrowseFolderURL::fromPath(path);
        // Compared after fromPath, so spellings that it maps to one URL appear once, at the place
        // of the first.
        if (!folders.contains(url)) folders.append(url);
    }
    return folders;
}

void saveRecentFolders(SettingsFile& settings, const QList<QUrl>& folders) {
    QStringList paths;
    // mid(0, 8) gives the whole list when it is shorter, so no length check is needed.
    for (const QUrl& folder : folders.mid(0, 8)) paths.append(BrowseFolderURL::standardized(folder).toLocalFile());
    write(settings, recentFoldersKey, paths);
}

BrowseSortField loadSortField(const SettingsFile& settings) {
    return TypedSettings::rawTitle(settings.value(QLatin1String(sortFieldKey)), BrowseSortField::name);
}

void saveSortField(SettingsFile& settings, BrowseSortField field) { write(settings, sortFieldKey, rawValue(field)); }

BrowseSortOrder loadSortOrder(const SettingsFile& settings) {
    const QVariant value = settings.value(QLatin1String(sortOrderKey));
    const bool descending =
        value.typeId() == QMetaType::QString && value.toString() == rawValue(BrowseSortOrder::descending);
    return descending ? BrowseSortOrder::descending : BrowseSortOrder::ascending;
}

void saveSortOrder(SettingsFile& settings, BrowseSortOrder order) { write(settings, sortOrderKey, rawValue(order)); }

double loadThumbnailSize(const SettingsFile& settings) { return loadWithin(settings, thumbnailSizeKey, 100, 300, 168); }

void saveThumbnailSize(SettingsFile& settings, double size) {
    write(settings, thumbnailSizeKey, clampPreferringNumber(size, 100, 300));
}

bool loadShowFilmstrip(const SettingsFile& settings) {
    return TypedSettings::boolReading(settings.value(QLatin1String(showFilmstripKey)));
}

void saveShowFilmstrip(SettingsFile& settings, bool show) { write(settings, showFilmstripKey, show); }

double loadSlideshowInterval(const SettingsFile& settings) {
    return loadWithin(settings, slideshowIntervalKey, 1, 15, 3);
}

void saveSlideshowInterval(SettingsFile& settings, double seconds) {
    write(settings, slideshowIntervalKey, clampPreferringNumber(seconds, 1, 15));
}

}  // namespace BrowsePreferencesStore
