#include "Platform/Settings/SettingsFile.h"

#include "Platform/Settings/SettingsDocument.h"
#include "Models/L10n.h"
#include "Platform/Desktop/ContinueWhileAlive.h"
#include "Platform/WorkerPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <QTimer>

#include <cstdio>

namespace {

// The causes of failed writes already logged, by file path (main thread).
QHash<QString, QSet<QString>>& loggedWriteFailures() {
    static QHash<QString, QSet<QString>> logged;
    return logged;
}

void keepDamaged(const QString& path, const QString& why) {
    // rename() replaces an older copy, so only the newest damaged file is kept.
    const QString kept = path + QStringLiteral(".damaged");
    const bool moved = std::rename(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0;
    if (moved) {
        qWarning("Settings file %s could not be read (%s); kept as %s, starting with a fresh one", qUtf8Printable(path),
                 qUtf8Printable(why), qUtf8Printable(kept));
    } else {
        qWarning("Settings file %s could not be read (%s) nor set aside; starting with a fresh one",
                 qUtf8Printable(path), qUtf8Printable(why));
    }
}

// The file's text now; nothing when there is no file, a blank one, or a damaged one (set aside first).
std::optional<QByteArray> readDisk(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;
    // Checked before opening, so that a FIFO in its place cannot block the start.
    if (!info.isFile()) {
        keepDamaged(path, QStringLiteral("not a regular file"));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        keepDamaged(path, file.errorString());
        return std::nullopt;
    }
    QByteArray text = file.read(SettingsFile::maxFileSize + 1);
    if (text.size() > SettingsFile::maxFileSize) {
        keepDamaged(path, QStringLiteral("larger than %1 bytes").arg(SettingsFile::maxFileSize));
        return std::nullopt;
    }
    if (text.trimmed().isEmpty()) return std::nullopt;
    if (!SettingsDocument::scan(text)) {
        keepDamaged(path, QStringLiteral("not a JSON object"));
        return std::nullopt;
    }
    return text;
}

// A well-formed text (an empty store for anything else) with its decoded members.
SettingsFile::WriteResult parsed(QByteArray text) {
    auto layout = SettingsDocument::scan(text);
    if (!layout) {
        text = SettingsDocument::emptyText();
        layout = SettingsDocument::scan(text);
    }
    SettingsFile::WriteResult result;
    for (const SettingsDocument::Member& member : layout->members) {
        const QByteArrayView raw = QByteArrayView(text).sliced(member.valueStart, member.valueEnd - member.valueStart);
        result.values.insert(member.key, SettingsDocument::decode(raw));
    }
    result.text = std::move(text);
    return result;
}

QString lockFailure(QLockFile::LockError error) {
    switch (error) {
    case QLockFile::LockFailedError: return QStringLiteral("locked by another process");
    case QLockFile::PermissionError: return QStringLiteral("no permission to create the lock file in its folder");
    case QLockFile::UnknownError:
    case QLockFile::NoError: break;
    }
    return QStringLiteral("the lock file could not be created (disk full or read-only?)");
}

// Runs on the writer thread: touches nothing but the disk and its arguments.
SettingsFile::WriteResult writeChanges(const QString& path, const QByteArray& known,
                                       const SettingsFile::Changes& changes, int lockWaitMs) {
    SettingsFile::WriteResult failed;
    failed.changes = changes;
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    // Another instance writing at the same moment must not lose our keys or we theirs.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(lockWaitMs)) {
        failed.why = lockFailure(lock.error());
        if (lock.error() == QLockFile::PermissionError) failed.reason = L10n::text(QStringLiteral("没有写入权限"));
        return failed;
    }
    // Other writers' keys are kept; without a usable file (gone, emptied, damaged and set aside)
    // what this process knows is written.
    QByteArray text = readDisk(path).value_or(known);
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        text = SettingsDocument::withMember(text, it.key(), it.value());

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        failed.why = file.errorString();
        if (info.exists() && !info.isWritable()) failed.reason = L10n::text(QStringLiteral("没有写入权限"));
        return failed;
    }
    SettingsFile::WriteResult result = parsed(std::move(text));
    result.written = true;
    result.changes = changes;
    return result;
}

}  // namespace

SettingsFile::SettingsFile(QString path) : path_(std::move(path)), receiver_(std::make_unique<QObject>()) {
    writer_.setMaxThreadCount(1);
    adopt(parsed(readDisk(path_).value_or(SettingsDocument::emptyText())));
}

SettingsFile::~SettingsFile() {
    // The last write tells no one: whoever listened may be gone already.
    onWriteProblemChanged = nullptr;
    flush();
}

void SettingsFile::adopt(const WriteResult& result) {
    text_ = result.text;
    values_ = result.values;
    // Changes made since the write began stay what this process says.
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
        if (it.value())
            values_.insert(it.key(), SettingsDocument::decode(*it.value()));
        else
            values_.remove(it.key());
    }
}

void SettingsFile::setValue(const QString& key, const QVariant& value) {
    const QByteArray encoded = SettingsDocument::encode(value);
    if (contains(key) && SettingsDocument::encode(this->value(key)) == encoded) return;
    values_.insert(key, SettingsDocument::decode(encoded));
    pending_.insert(key, encoded);
}

void SettingsFile::remove(const QString& key) {
    if (!contains(key)) return;
    values_.remove(key);
    pending_.insert(key, std::nullopt);
}

void SettingsFile::sync() {
    if (pending_.isEmpty() || writing_) return;  // a running write syncs again when it ends
    writing_ = true;
    const Changes changes = std::exchange(pending_, {});
    running_ = WorkerPool::start(writer_, writeChanges, path_, text_, changes, lockWaitMs);
    ContinueWhileAlive::then(running_, receiver_.get(), [this, generation = generation_](const WriteResult& result) {
        if (generation == generation_) finish(result);
    });
}

bool SettingsFile::flush() {
    ++generation_;  // a background result is taken here, not when its message arrives
    if (writing_) {
        running_.waitForFinished();
        settle(running_.result());
    }
    if (pending_.isEmpty()) return true;
    const WriteResult result = writeChanges(path_, text_, std::exchange(pending_, {}), lockWaitMs);
    settle(result);
    if (!result.written) retryLater();
    return result.written;
}

void SettingsFile::finish(const WriteResult& result) {
    settle(result);
    if (result.written)
        sync();
    else
        retryLater();
}

void SettingsFile::settle(const WriteResult& result) {
    writing_ = false;
    if (result.written) {
        if (std::exchange(failing_, false) && onWriteProblemChanged) onWriteProblemChanged({});
        loggedWriteFailures().remove(path_);
        adopt(result);
        return;
    }
    // Every store of the process keeps a file of its own on the same path and each retries every
    // second: the log hears a cause once until a write works again.
    if (QSet<QString>& logged = loggedWriteFailures()[path_]; !logged.contains(result.why)) {
        logged.insert(result.why);
        qWarning("Settings file %s could not be written (%s); the change is kept and tried again",
                 qUtf8Printable(path_), qUtf8Printable(result.why));
    }
    if (!std::exchange(failing_, true) && onWriteProblemChanged) {
        onWriteProblemChanged(L10n::text(QStringLiteral("设置无法保存到 %1$@（%2$@）；修改已生效，会继续尝试保存"),
                                         QDir::toNativeSeparators(path_),
                                         result.reason.isEmpty() ? result.why : result.reason));
    }
    // Keys changed again meanwhile keep their newer value.
    for (auto it = result.changes.cbegin(); it != result.changes.cend(); ++it) {
        if (!pending_.contains(it.key())) pending_.insert(it.key(), it.value());
    }
}

void SettingsFile::retryLater() {
    if (pending_.isEmpty() || retryScheduled_) return;
    retryScheduled_ = true;
    QTimer::singleShot(retryIntervalMs, receiver_.get(), [this] {
        retryScheduled_ = false;
        sync();
    });
}
