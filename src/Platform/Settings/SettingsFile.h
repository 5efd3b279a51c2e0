#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One settings file (see SettingsDocument for its form). Changes are kept in memory until sync(),
// which writes only the keys that changed into the file as it is on disk at that moment and
// replaces it atomically. A file that cannot be read is kept as "<name>.damaged" (the newest one
// only) before a fresh one is started. Main thread only.
class SettingsFile {
public:
    explicit SettingsFile(QString path);
    // Pending changes are written.
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const QString& path() const { return path_; }

    bool contains(const QString& key) const { return values_.contains(key); }
    // Invalid when the key is missing.
    QVariant value(const QString& key) const { return values_.value(key); }
    QStringList allKeys() const { return values_.keys(); }

    // Setting the value a key already holds (by its typed form) changes nothing.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // False, with a warning in the log, when the file could not be written; the changes stay pending.
    bool sync();

    // Larger files are no settings file of ours and count as unreadable.
    static constexpr qint64 maxFileSize = 16 * 1024 * 1024;

private:
    void adopt(QByteArray text);
    std::optional<QByteArray> readDisk();
    void keepDamaged(const QString& why);

    QString path_;
    QByteArray text_;
    QMap<QString, QVariant> values_;
    QSet<QString> changed_;
};
