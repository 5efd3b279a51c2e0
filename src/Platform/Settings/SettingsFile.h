#pragma once

#include <QByteArray>
#include <QFuture>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// One settings file (see SettingsDocument for its form). Changes are kept in memory and written by
// sync() on a thread of the file's own: only the keys that changed go into the file as it is on
// disk at that moment, which is replaced atomically. A write that fails (the file locked by another
// process, a full disk) keeps the changes and is tried again a little later, so the interface never
// waits on the disk. A file that cannot be read is kept as "<name>.damaged" (the newest one only)
// before a fresh one is started. Main thread only.
class SettingsFile {
public:
    explicit SettingsFile(QString path);
    // Pending changes are written (flush).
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

    // Starts writing the pending changes in the background and returns at once.
    void sync();
    // Writes the pending changes now, after any background write, and waits for the lock as long as
    // lockWaitMs. False when the file could not be written; the changes stay pending. The log says why
    // once per cause until a write of the file works again.
    bool flush();
    // True while changes wait to be written or are being written.
    bool hasPendingChanges() const { return !pending_.isEmpty() || writing_; }

    // Told why (for the person, in the interface language, with the path) when a write fails after
    // writes went well: once per run of failures, not at every retry; told an empty text when a write
    // works again. Main thread.
    std::function<void(const QString& problem)> onWriteProblemChanged;

    // Larger files are no settings file of ours and count as unreadable.
    static constexpr qint64 maxFileSize = 16 * 1024 * 1024;
    static constexpr int lockWaitMs = 5000;
    static constexpr int retryIntervalMs = 1000;

    // A member's new JSON text, or nothing when the key is taken out.
    using Changes = QMap<QString, std::optional<QByteArray>>;
    struct WriteResult {
        bool written = false;
        QString why;      // why not, for the log
        QString reason;   // why not, for the person where it is known (else `why`)
        QByteArray text;  // the file as written
        QMap<QString, QVariant> values;
        Changes changes;  // what this write carried
    };

private:
    void adopt(const WriteResult& result);
    void finish(const WriteResult& result);
    void settle(const WriteResult& result);
    void retryLater();

    QString path_;
    QByteArray text_;  // the file as last read or written
    QMap<QString, QVariant> values_;
    Changes pending_;
    QThreadPool writer_;
    QFuture<WriteResult> running_;
    int generation_ = 0;  // a background result older than a flush is dropped
    bool writing_ = false;
    bool retryScheduled_ = false;
    bool failing_ = false;               // the last write failed (and the person was told)
    std::unique_ptr<QObject> receiver_;  // main-thread context for results and retries
};
