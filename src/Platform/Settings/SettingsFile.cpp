#include "Platform/Settings/SettingsFile.h"

#include "Platform/Settings/SettingsDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <cstdio>

namespace {

QString damagedPath(const QString& path) {
    return path + QStringLiteral(".damaged");
}

// The member text a key has in a document, or nothing when it has none.
std::optional<QByteArray> memberText(const QByteArray& text, const QString& key) {
    const auto layout = SettingsDocument::scan(text);
    if (!layout) return std::nullopt;
    for (auto it = layout->members.crbegin(); it != layout->members.crend(); ++it) {
        if (it->key == key) return text.mid(it->valueStart, it->valueEnd - it->valueStart);
    }
    return std::nullopt;
}

}  // namespace

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {
    adopt(readDisk().value_or(SettingsDocument::emptyText()));
}

SettingsFile::~SettingsFile() {
    sync();
}

void SettingsFile::adopt(QByteArray text) {
    auto layout = SettingsDocument::scan(text);
    if (!layout) {
        text = SettingsDocument::emptyText();
        layout = SettingsDocument::scan(text);
    }
    text_ = std::move(text);
    values_.clear();
    for (const SettingsDocument::Member& member : layout->members) {
        const QByteArrayView raw = QByteArrayView(text_).sliced(member.valueStart, member.valueEnd - member.valueStart);
        values_.insert(member.key, SettingsDocument::decode(raw));
    }
}

// The file's text now; nothing when there is no file, a blank one, or a damaged one (set aside first).
std::optional<QByteArray> SettingsFile::readDisk() {
    const QFileInfo info(path_);
    if (!info.exists()) return std::nullopt;
    // Checked before opening, so that a FIFO in its place cannot block the start.
    if (!info.isFile()) {
        keepDamaged(QStringLiteral("not a regular file"));
        return std::nullopt;
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        keepDamaged(file.errorString());
        return std::nullopt;
    }
    QByteArray text = file.read(maxFileSize + 1);
    if (text.size() > maxFileSize) {
        keepDamaged(QStringLiteral("larger than %1 bytes").arg(maxFileSize));
        return std::nullopt;
    }
    if (text.trimmed().isEmpty()) return std::nullopt;
    if (!SettingsDocument::scan(text)) {
        keepDamaged(QStringLiteral("not a JSON object"));
        return std::nullopt;
    }
    return text;
}

void SettingsFile::keepDamaged(const QString& why) {
    // rename() replaces an older copy, so only the newest damaged file is kept.
    const QString kept = damagedPath(path_);
    const bool moved = std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(kept).constData()) == 0;
    if (moved) {
        qWarning("Settings file %s could not be read (%s); kept as %s, starting with a fresh one", qUtf8Printable(path_),
                 qUtf8Printable(why), qUtf8Printable(kept));
    } else {
        qWarning("Settings file %s could not be read (%s) nor set aside; starting with a fresh one", qUtf8Printable(path_),
                 qUtf8Printable(why));
    }
}

void SettingsFile::setValue(const QString& key, const QVariant& value) {
    const QByteArray encoded = SettingsDocument::encode(value);
    if (contains(key) && SettingsDocument::encode(this->value(key)) == encoded) return;
    adopt(SettingsDocument::withMember(text_, key, encoded));
    changed_.insert(key);
}

void SettingsFile::remove(const QString& key) {
    if (!contains(key)) return;
    adopt(SettingsDocument::withMember(text_, key, std::nullopt));
    changed_.insert(key);
}

bool SettingsFile::sync() {
    if (changed_.isEmpty()) return true;
    const QFileInfo info(path_);
    QDir().mkpath(info.absolutePath());
    // Another instance writing at the same moment must not lose our keys or we theirs.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (!lock.tryLock(5000)) {
        qWarning("Settings file %s is locked by another process; the change is not saved yet", qUtf8Printable(path_));
        return false;
    }
    // Other writers' keys are kept; without a usable file (gone, emptied, damaged and set aside)
    // what this process knows is written.
    QByteArray text = readDisk().value_or(text_);
    for (const QString& key : std::as_const(changed_)) text = SettingsDocument::withMember(text, key, memberText(text_, key));

    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        qWarning("Settings file %s could not be written: %s", qUtf8Printable(path_), qUtf8Printable(file.errorString()));
        return false;
    }
    changed_.clear();
    adopt(text);
    return true;
}
