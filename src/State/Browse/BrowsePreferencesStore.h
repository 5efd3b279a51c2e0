#pragma once

#include "Models/Browse/BrowseSortField.h"
#include "Models/Browse/BrowseSortOrder.h"

#include <QList>
#include <QUrl>

#include <optional>

class SettingsFile;

// The browser's seven preferences under "korvane.browse.", read and written in the settings file
// of the capture settings. Absent, mistyped or out-of-range values read as the defaults; folders
// that no longer exist are dropped on reading.
namespace BrowsePreferencesStore {

inline constexpr const char* lastFolderKey = "korvane.browse.lastFolderPath";
inline constexpr const char* recentFoldersKey = "korvane.browse.recentFolderPaths";
inline constexpr const char* sortFieldKey = "korvane.browse.sortField";
inline constexpr const char* sortOrderKey = "korvane.browse.sortOrder";
inline constexpr const char* thumbnailSizeKey = "korvane.browse.thumbnailSize";
inline constexpr const char* showFilmstripKey = "korvane.browse.showFilmstrip";
inline constexpr const char* slideshowIntervalKey = "korvane.browse.slideshowInterval";

std::optional<QUrl> loadLastFolder(const SettingsFile& settings);
// None removes the key.
void saveLastFolder(SettingsFile& settings, const std::optional<QUrl>& folder);
QList<QUrl> loadRecentFolders(const SettingsFile& settings);
// The first 8, standardised; an empty list is stored as an empty list.
void saveRecentFolders(SettingsFile& settings, const QList<QUrl>& folders);
BrowseSortField loadSortField(const SettingsFile& settings);
void saveSortField(SettingsFile& settings, BrowseSortField field);
// Only "降序" reads as descending.
BrowseSortOrder loadSortOrder(const SettingsFile& settings);
void saveSortOrder(SettingsFile& settings, BrowseSortOrder order);
double loadThumbnailSize(const SettingsFile& settings);
// Clamped to 100…300; not a number stores 100.
void saveThumbnailSize(SettingsFile& settings, double size);
bool loadShowFilmstrip(const SettingsFile& settings);
void saveShowFilmstrip(SettingsFile& settings, bool show);
double loadSlideshowInterval(const SettingsFile& settings);
// Clamped to 1…15; not a number stores 1.
void saveSlideshowInterval(SettingsFile& settings, double seconds);

// min(max(value, lower), upper), with a value that is not a number giving the lower bound.
double clampPreferringNumber(double value, double lower, double upper);

}  // namespace BrowsePreferencesStore
