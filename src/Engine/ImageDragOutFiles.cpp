/*
 * Writes an image as a PNG under a cleaned, time-stamped name in a runtime folder, so that it can
 * be handed over as a file. writeLosslessPNG runs the whole path: get the folder, thin out old
 * entries, build the name, encode, then save. A failure to get the folder, encode or save gives
 * none.
 */
#include "Engine/ImageDragOutFiles.h"

#include "Engine/ImageExportEngine.h"
#include "Platform/Desktop/PrivateRuntimeFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace ImageDragOutFiles {

namespace {

constexpr int maxFileNameBytes = 255;

QString withoutExtension(const QString& name) {
    const qsizetype slash = name.lastIndexOf(u'/');
    // "archive.tar.gz" becomes "archive.tar", while ".hidden" stays whole.
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot of the last component starts a hidden name, not an extension.
    if (dot > slash + 1) return name.left(dot);
    return name;
}

// Drops whole characters (never half a surrogate pair) from the end until the UTF-8 fits.
QString fitBytes(QString text, qsizetype maxBytes) {
    // Measured in UTF-8 bytes, not QString units: "aé" takes 3 bytes, so a limit of 2 leaves "a".
    while (!text.isEmpty() && text.toUtf8().size() > maxBytes) {
        qsizetype cut = text.size() - 1;
        if (cut > 0 && text[cut].isLowSurrogate() && text[cut - 1].isHighSurrogate()) --cut;
        text.truncate(cut);
    }
    return text;
}

}  // namespace

QString sanitizedBaseName(const QString& suggestedName) {
    static const QString replaced = QStringLiteral("/:\\*?\"<>|") + QChar(0) + QStringLiteral("\n\r\t");
    // The extension goes before slashes are replaced, because withoutExtension needs them: "a.b/c"
    // becomes "a.b_c", but in the reverse order it would shrink to "a".
    QString base = withoutExtension(suggestedName);
    for (QChar& c : base) {
        if (replaced.contains(c)) c = u'_';
    }
    base = base.trimmed();
    return base.isEmpty() ? QStringLiteral("Korvane") : base;
}

QString fileName(const QString& suggestedName, qint64 millisecondsSinceEpoch) {
    const QString suffix = u'_' + QString::number(millisecondsSinceEpoch) + QStringLiteral(".png");
    // Only the base is shortened, so the time stamp and extension survive. A 13-digit time makes
    // an 18-byte suffix and leaves 237 bytes.
    const QString base = fitBytes(sanitizedBaseName(suggestedName), maxFileNameBytes - suffix.toUtf8().size());
    return (base.isEmpty() ? QStringLiteral("Korvane") : base) + suffix;
}

std::optional<QString> folder() { return PrivateRuntimeFolder::ensure(QStringLiteral("KorvaneDragOut")); }

// Deletes the entries with the oldest modification time until `keep` remain; `keep` must not be
// negative, as it is cast to an unsigned type.
void prune(const QString& folderPath, int keep) {
    const QDir dir(folderPath);
    if (!dir.exists()) return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
    if (entries.size() <= keep) return;
    std::vector<QFileInfo> sorted(entries.begin(), entries.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime da = a.lastModified();
        const QDateTime db = b.lastModified();
        // Entries without a valid time sort first and so are deleted first. Two such entries
        // compare equal, which keeps the ordering consistent for the sort.
        if (!da.isValid()) return db.isValid();
        if (!db.isValid()) return false;
        return da < db;
    });
    const std::size_t surplus = sorted.size() - static_cast<std::size_t>(keep);
    for (std::size_t i = 0; i < surplus; ++i) {
        const QFileInfo& entry = sorted[i];
        // A link to a folder takes the other branch, so the link itself is removed and not what it
        // points to.
        if (entry.isDir() && !entry.isSymLink()) {
            QDir(entry.filePath()).removeRecursively();
        } else {
            QFile::remove(entry.filePath());
        }
    }
}

std::optional<QString> writeLosslessPNG(const QImage& image, const QString& suggestedName) {
    if (image.isNull()) return std::nullopt;
    const std::optional<QString> dir = folder();
    if (!dir) return std::nullopt;
    // Pruning comes before the write, so the new file cannot be among the entries deleted here.
    prune(*dir);
    const QString path = *dir + u'/' + fileName(suggestedName, QDateTime::currentMSecsSinceEpoch());
    // Lossless: the image unchanged, alpha kept, no palette reduction.
    const ExportOptions options{.format = ExportFormat::png,
                                .quality = 1,
                                .preserveTransparency = true,
                                .backgroundFillColor = RGBAColor::white(),
                                .pngQuantEnabled = false,
                                .pngQuantQuality = 0.85,
                                .webpLossless = false};
    const auto encoded = ImageExportEngine::encode(image, options);
    if (!encoded) return std::nullopt;
    QSaveFile file(path);
    // QSaveFile puts the file at its final path only on commit, so a failed write leaves no
    // partial PNG there.
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded->data) != encoded->data.size() || !file.commit()) {
        return std::nullopt;
    }
    return path;
}

}  // namespace ImageDragOutFiles
