// Which files are pictures, the folder scan, sort and filter.
#include "Engine/Browse/BrowseEngine.h"

#include "Engine/ImageIOHelper.h"
#include "Models/Browse/BrowseFolderURL.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>

namespace BrowseEngine {
namespace {

// Folders the Finder treats as one file; they are never browsed into.
bool isPackageName(const QString& name) {
    // Entries are lower case because the lookup lowers the name's extension first, so "Notes.APP"
    // still matches.
    static const QSet<QString> extensions{QStringLiteral("app"),       QStringLiteral("bundle"),
                                          QStringLiteral("framework"), QStringLiteral("plugin"),
                                          QStringLiteral("kext"),      QStringLiteral("photoslibrary")};
    // A dot at index 0 only marks a hidden name, so ".app" is no package, while "Notes.app" is.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && extensions.contains(name.mid(dot + 1).toLower());
}

// Nanoseconds are cut to whole milliseconds: 5 s and 250,000,000 ns give 5250.
QDateTime fromTimestamp(const struct statx_timestamp& stamp) {
    return QDateTime::fromMSecsSinceEpoch(qint64(stamp.tv_sec) * 1000 + stamp.tv_nsec / 1000000, Qt::UTC);
}

// Folders and pictures both take their collator from here, so the two lists order letters alike.
QCollator finderCollator() {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// A name cut into runs of digits and of everything else; digit runs compare by value, the rest by
// the collator. Made once per name, since Qt's collator has no numeric mode without ICU.
struct NameKey {
    // Either `text` or `key` is filled, depending on `digits`; compare() dereferences `key` on the
    // strength of that.
    struct Run {
        bool digits;
        QString text;  // digits without leading zeros (empty for other runs)
        std::optional<QCollatorSortKey> key;
    };
    std::vector<Run> runs;

    // "img007b" becomes the runs "img", 7 and "b". Digit runs and other runs alternate, and an
    // empty name gives no runs.
    NameKey(const QString& name, const QCollator& collator) {
        // Few allocations: keys are made for a whole folder at once, and growing the heap costs.
        runs.reserve(4);
        qsizetype at = 0;
        while (at < name.size()) {
            const bool digits = name[at].isDigit();
            // The character at `at` matches its own kind, so `end` moves at least one step and the
            // outer loop ends.
            qsizetype end = at;
            while (end < name.size() && name[end].isDigit() == digits) ++end;
            // Leading zeros go but the last digit stays: "007" becomes "7" and "000" becomes "0".
            if (digits) {
                while (at + 1 < end && name[at] == u'0') ++at;
                runs.push_back({true, name.mid(at, end - at), std::nullopt});
            } else {
                // Case is folded before the key is made, so "IMG" and "img" get the same key
                // whatever the collator does with case.
                runs.push_back({false, {}, collator.sortKey(name.mid(at, end - at).toCaseFolded())});
            }
            at = end;
        }
    }

    // The first pair of runs that differs decides. Both keys must come from collators set up
    // alike, or their sort keys mean nothing to each other.
    int compare(const NameKey& other) const {
        for (std::size_t i = 0; i < runs.size() && i < other.runs.size(); ++i) {
            const Run& a = runs[i];
            const Run& b = other.runs[i];
            int order = 0;
            // With leading zeros gone, the longer digit run is the larger number, so "img9" comes
            // before "img10". Nothing is converted to an integer, so long runs cannot overflow.
            if (a.digits && b.digits) {
                order =
                    a.text.size() != b.text.size() ? (a.text.size() < b.text.size() ? -1 : 1) : a.text.compare(b.text);
            } else if (!a.digits && !b.digits) {
                order = a.key->compare(*b.key);
            } else {
                order = a.digits ? -1 : 1;  // digits before letters
            }
            if (order != 0) return order < 0 ? -1 : 1;
        }
        // With all shared runs equal, the shorter name goes first: "img" before "img2". "a007" and
        // "a7" give 0, so a caller that needs a fixed order must break the tie itself.
        return runs.size() == other.runs.size() ? 0 : (runs.size() < other.runs.size() ? -1 : 1);
    }
};

// Lower-case text after the last dot: "a.b.PNG" gives "png". ".png" and "photo." both give an
// empty string, which callers take as no extension.
QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1).toLower() : QString();
}

}  // namespace

const QSet<QString>& supportedExtensions() {
    // Built once, on the first call, and then only read, so the returned reference stays valid.
    static const QSet<QString> extensions = [] {
        QSet<QString> set{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                          QStringLiteral("webp"), QStringLiteral("avif"), QStringLiteral("heic"),
                          QStringLiteral("heif"), QStringLiteral("tif"),  QStringLiteral("tiff"),
                          QStringLiteral("gif"),  QStringLiteral("bmp"),  QStringLiteral("ico"),
                          QStringLiteral("jp2")};
        // Duplicates merge in the set. Lookups pass lower-case text, so an entry with capitals
        // would never match.
        for (const QString& extension : ImageIOHelper::previewExtensions()) set.insert(extension);
        return set;
    }();
    return extensions;
}

// Judges by the name alone, without opening the file. A URL that is not a local file has an empty
// path and so gives false.
bool isSupportedImageFile(const QUrl& url) {
    const QString extension = QFileInfo(url.toLocalFile()).suffix().toLower();
    return !extension.isEmpty() && supportedExtensions().contains(extension);
}

// Both callbacks are left empty, which the full scan tests for before calling them.
ScanResult scanDirectory(const QUrl& folder) { return scanDirectory(folder, {}, {}); }

// Collects names first, lets `arrange` reorder the candidates, then looks up each one in that
// order, so the pictures put first are ready first. `arrange` sees items without size or dates. A
// folder that cannot be opened gives the same empty result as an empty one.
ScanResult scanDirectory(const QUrl& folder, const std::function<void(std::vector<BrowseFileItem>&)>& arrange,
                         const std::function<void(const std::vector<BrowseFileItem>&)>& read) {
    ScanResult result;
    const QString folderPath = BrowseFolderURL::standardized(folder).toLocalFile();
    // O_DIRECTORY makes the open fail on anything but a folder, and O_CLOEXEC keeps the descriptor
    // out of programs started meanwhile. It also serves as the base for the statx calls below.
    const int dirFd = ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return result;
    // fdopendir owns the descriptor from here on.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(dirFd), ::closedir);
    // A failed fdopendir leaves the descriptor with the caller, and unique_ptr skips its deleter
    // for null, so it is closed by hand.
    if (!dir) {
        ::close(dirFd);
        return result;
    }
    // The root already ends in a slash; adding another would give "//a.png".
    const QString prefix = folderPath == QLatin1String("/") ? folderPath : folderPath + u'/';
    // One call per entry; links are followed, as a file manager shows their targets.
    const auto stat = [&](const QString& name, struct statx& info) {
        // Names resolve against the open descriptor, so renaming the folder during the scan does
        // not break the lookups. A link without a target fails here.
        return ::statx(dirFd, QFile::encodeName(name).constData(), 0,
                       STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME, &info) == 0;
    };
    std::vector<QString> subfolderNames;
    // Every route to a subfolder passes through here, so the package rule also holds for links and
    // for entries of unknown type.
    const auto addSubfolder = [&](const QString& name) {
        if (!isPackageName(name)) subfolderNames.push_back(name);
    };
    // First every name (the folder read once); a picture's sizes and dates after, in the caller's order.
    std::vector<BrowseFileItem> named;
    // The entry is only good until the next readdir, so its name is copied into a QString at once.
    while (const dirent* entry = ::readdir(dir.get())) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.startsWith(u'.')) continue;  // hidden, and "." and ".."
        const QString extension = extensionOf(name);
        const bool picture = !extension.isEmpty() && supportedExtensions().contains(extension);
        // Tested before the extension, so a folder called "trip.png" is listed as a folder.
        if (entry->d_type == DT_DIR) {
            addSubfolder(name);
        } else if (picture && entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
            continue;  // a device, pipe or socket
        } else if (picture) {
            // Links and unknown types are only candidates: the second loop finds out what they are
            // and fills in size and dates.
            named.push_back(BrowseFileItem{QUrl::fromLocalFile(prefix + name), name, extension, 0, {}, {}});
        } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Other names matter only if they lead to a folder, so plain files that are not
            // pictures cost no statx call.
            struct statx info {};
            if (stat(name, info) && S_ISDIR(info.stx_mode)) addSubfolder(name);
        }
    }
    if (arrange) arrange(named);
    // No more pictures than candidates can follow, so the vector does not reallocate while `read`
    // is being shown it.
    result.images.reserve(named.size());
    for (BrowseFileItem& item : named) {
        struct statx info {};
        // The entry vanished after it was listed, or its link leads nowhere.
        if (!stat(item.name, info)) continue;
        // A link named like a picture can still point to a folder.
        if (S_ISDIR(info.stx_mode)) {
            addSubfolder(item.name);
            continue;
        }
        if (!S_ISREG(info.stx_mode)) continue;
        // stx_mask says which fields the file system really supplied; the others must not be read
        // as values.
        item.modifiedDate = (info.stx_mask & STATX_MTIME) ? fromTimestamp(info.stx_mtime) : browseDistantPast();
        // Without a birth time (many file systems) the creation date is the modification date.
        item.createdDate = (info.stx_mask & STATX_BTIME) ? fromTimestamp(info.stx_btime) : item.modifiedDate;
        item.fileSize = (info.stx_mask & STATX_SIZE) ? qint64(info.stx_size) : 0;
        result.images.push_back(std::move(item));
        // Called once per picture kept, with the list so far; the newest is last.
        if (read) read(result.images);
    }

    const QCollator collator = finderCollator();
    std::vector<NameKey> keys;
    keys.reserve(subfolderNames.size());
    for (const QString& name : subfolderNames) keys.emplace_back(name, collator);
    // Positions are sorted instead of names, because keys[i] belongs to subfolderNames[i] and both
    // must stay in step. For "b", "a10", "a2" the order becomes 2, 1, 0.
    std::vector<std::size_t> order(subfolderNames.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    for (const std::size_t index : order) {
        result.subfolders.push_back({QUrl::fromLocalFile(prefix + subfolderNames[index]), subfolderNames[index]});
    }
    return result;
}

// Sorts positions and moves the items only at the end, so names[i] keeps matching items[i] during
// the sort.
std::vector<BrowseFileItem> sortItems(std::vector<BrowseFileItem> items, BrowseSortField field, BrowseSortOrder order) {
    // Keys are made once per sort, not once per comparison.
    const QCollator collator = finderCollator();
    std::vector<NameKey> names;
    names.reserve(items.size());
    for (const BrowseFileItem& item : items) names.emplace_back(item.name, collator);
    // Names that sort alike are told apart by their paths: made only then, as that is rare.
    const auto path = [&](std::size_t index) {
        // Normalizing makes an accented letter compare the same whether stored as one code point
        // or two.
        return items[index].url.toLocalFile().normalized(QString::NormalizationForm_C);
    };

    // Ascending "a before b": -1 before, 1 after, 0 equal.
    const auto compare = [&](std::size_t a, std::size_t b) -> int {
        const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
        const int byName = names[a].compare(names[b]);
        const int nameOrder = byName < 0 ? -1 : (byName > 0 ? 1 : 0);
        int primary = 0;
        // Equal dates or sizes fall back to the name: of two 500-byte files, "a2" precedes "a10".
        switch (field) {
        // Paths are built only for names such as "IMG1.png" and "img01.png", which compare equal.
        case BrowseSortField::name: return nameOrder != 0 ? nameOrder : sign(path(a), path(b));
        case BrowseSortField::modifiedDate: primary = sign(items[a].modifiedDate, items[b].modifiedDate); break;
        case BrowseSortField::createdDate: primary = sign(items[a].createdDate, items[b].createdDate); break;
        case BrowseSortField::fileSize: primary = sign(items[a].fileSize, items[b].fileSize); break;
        }
        return primary != 0 ? primary : nameOrder;
    };
    std::vector<std::size_t> indices(items.size());
    std::iota(indices.begin(), indices.end(), 0);
    // Descending swaps the arguments instead of negating the result: equal items must give false
    // both ways, or the sort's ordering rule is broken.
    const bool descending = order == BrowseSortOrder::descending;
    // Descending reverses the whole comparison, tie-breaks included.
    std::stable_sort(indices.begin(), indices.end(),
                     [&](std::size_t a, std::size_t b) { return descending ? compare(b, a) < 0 : compare(a, b) < 0; });
    std::vector<BrowseFileItem> sorted;
    sorted.reserve(items.size());
    // Each position occurs once, so no item is moved twice. This must follow the sort, whose
    // comparison still reads the items.
    for (const std::size_t index : indices) sorted.push_back(std::move(items[index]));
    return sorted;
}

// Keeps the order of the input; a query that is empty or only spaces returns everything.
std::vector<BrowseFileItem> filterItems(const std::vector<BrowseFileItem>& items, const QString& query) {
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) return items;
    std::vector<BrowseFileItem> matching;
    for (const BrowseFileItem& item : items) {
        // Matches anywhere in the name, extension included: "png" finds "a.PNG".
        if (item.name.contains(trimmed, Qt::CaseInsensitive)) matching.push_back(item);
    }
    return matching;
}

}  // namespace BrowseEngine
