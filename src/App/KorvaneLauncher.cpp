#include "App/KorvaneLauncher.h"

#include "Models/L10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace KorvaneLauncher {
namespace {

struct ListenerState {
    Receiver receiver;
    QFileSystemWatcher* watcher = nullptr;  // lives for the rest of the process
    bool accepting = true;
};

ListenerState& listenerState() {
    static ListenerState state;
    return state;
}

QString errnoDescription(int code) { return QString::fromLocal8Bit(std::strerror(code == 0 ? EIO : code)); }

// Only regular files that we own are requests; anything else is refused before it is read. None
// for a stale request: no writer holds its lock any more, so nobody waits for it.
std::expected<std::optional<QByteArray>, QString> readRequestFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::unexpected(errnoDescription(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        return std::unexpected(errnoDescription(code));
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return std::unexpected(QStringLiteral("not a regular file owned by this user"));
    }
    if (info.st_size > maxRequestFileSize) {
        ::close(fd);
        return std::unexpected(QStringLiteral("request file too large"));
    }
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::unexpected(file.errorString());
    }
    return file.read(maxRequestFileSize + 1);
}

QByteArray lockPath() { return QFile::encodeName(instanceDirectory() + QStringLiteral("/lock")); }

bool exists(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

}  // namespace

QString instanceDirectory() {
    static const QString directory = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
                                     QString::fromLatin1(AppIdentity::bundleIdentifier) + QStringLiteral("/Instance");
    return directory;
}

std::expected<void, QString> prepareInstanceDirectory() {
    const QString directory = instanceDirectory();
    const QByteArray path = QFile::encodeName(directory);
    if (!QDir().mkpath(QFileInfo(directory).absolutePath())) {
        return std::unexpected(QStringLiteral("cannot create %1").arg(QFileInfo(directory).absolutePath()));
    }
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return std::unexpected(errnoDescription(errno));
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) return std::unexpected(errnoDescription(errno));
    // Another user's folder, a link or loose permissions would let someone else feed us requests.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 0777) != 0700) {
        return std::unexpected(
            QStringLiteral("%1 must be a directory owned by this user with mode 0700").arg(directory));
    }
    return {};
}

std::expected<LockResult, QString> acquireInstanceLock() {
    const int fd = ::open(lockPath().constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::unexpected(errnoDescription(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::acquired;  // held until the process ends
    const int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK) return LockResult::heldByAnotherProcess;
    return std::unexpected(errnoDescription(code));
}

QList<QUrl> argumentURLs(const QStringList& arguments, const QString& workingDirectory) {
    QList<QUrl> urls;
    const QDir base(workingDirectory);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.isEmpty() || argument.startsWith(u'-')) continue;
        const QString path = QDir::cleanPath(base.absoluteFilePath(argument));
        if (!QFileInfo::exists(path)) continue;
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

bool isLoginLaunch(const QStringList& arguments) {
    return arguments.mid(1).contains(QString::fromLatin1(AppIdentity::autostartArgument));
}

PendingRequest::PendingRequest(PendingRequest&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

PendingRequest::~PendingRequest() {
    if (fd_ >= 0) ::close(fd_);
}

void PendingRequest::withdraw() {
    ::unlink(QFile::encodeName(path_).constData());
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

std::expected<PendingRequest, QString> forward(const QList<QUrl>& urls) {
    QJsonArray array;
    for (const QUrl& url : urls) array.append(url.toString(QUrl::FullyEncoded));
    const QByteArray request = QJsonDocument(array).toJson(QJsonDocument::Compact);
    // The running instance reads no larger request: say so here instead of having it dropped there.
    if (request.size() > maxRequestFileSize) {
        return std::unexpected(
            L10n::text(QStringLiteral("一次要打开的文件太多（%@ 个）"), QString::number(urls.size())));
    }
    const QString path = instanceDirectory() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                         QStringLiteral(".json");
    // Written under a name whose extension is not "json" and locked before it is renamed into place:
    // the instance never reads a partial request, nor finds a new one unheld.
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return std::unexpected(errnoDescription(errno));
    const auto fail = [&](int code) {
        ::close(fd);
        ::unlink(temporary.constData());
        return std::unexpected(errnoDescription(code));
    };
    if (::flock(fd, LOCK_EX) != 0) return fail(errno);
    for (qsizetype written = 0; written < request.size();) {
        const ssize_t step = ::write(fd, request.constData() + written, size_t(request.size() - written));
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) return fail(step < 0 ? errno : EIO);
        written += step;
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) return fail(errno);
    return PendingRequest(fd, path);
}

std::expected<HandOver, QString> awaitHandOver(PendingRequest& request) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0) return std::unexpected(errnoDescription(errno));
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    // Watched before the first look, so nothing that happens between a look and the wait is missed: a
    // request taken is deleted; an instance that ends closes the lock file (whichever way it opened it).
    if (::inotify_add_watch(watch, QFile::encodeName(instanceDirectory()).constData(),
                            IN_DELETE | IN_MOVED_FROM | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_DELETE_SELF) < 0)
        return std::unexpected(errnoDescription(errno));
    // Opened once: closing it again would wake this very wait.
    const int lock = ::open(lockPath().constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) return std::unexpected(errnoDescription(errno));
    const QByteArray path = QFile::encodeName(request.path());
    for (;;) {
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            // The instance has ended. What it took before is done; what it left is ours to run.
            if (!exists(path)) {
                ::close(lock);
                return HandOver::taken;
            }
            request.withdraw();
            return HandOver::instanceEnded;  // the lock is held until this process ends
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            const int code = errno;
            ::close(lock);
            return std::unexpected(errnoDescription(code));
        }
        if (!exists(path)) {
            ::close(lock);
            return HandOver::taken;
        }
        alignas(inotify_event) char events[4096];
        if (::read(watch, events, sizeof events) < 0 && errno != EINTR) {
            const int code = errno;
            ::close(lock);
            return std::unexpected(errnoDescription(code));
        }
    }
}

std::optional<int> forwardLaunch(const QList<QUrl>& openRequests, const QStringList& arguments,
                                 const QString& workingDirectory) {
    const QList<QUrl> urls = openRequests.isEmpty() ? argumentURLs(arguments, workingDirectory) : openRequests;
    if (isLoginLaunch(arguments) && urls.isEmpty()) return 0;
    auto request = forward(urls);
    const auto handOver = request ? awaitHandOver(*request) : std::unexpected(request.error());
    if (!handOver) {
        log(L10n::text(QStringLiteral("转交启动请求失败：%@"), handOver.error()));
        return 1;
    }
    if (*handOver == HandOver::taken) return 0;
    return std::nullopt;
}

std::expected<QList<QUrl>, QString> decodeRequest(const QByteArray& contents) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(contents, &error);
    if (error.error != QJsonParseError::NoError) return std::unexpected(error.errorString());
    if (!document.isArray()) return std::unexpected(QStringLiteral("not a JSON array"));
    QList<QUrl> urls;
    for (const QJsonValue& value : document.array()) {
        if (!value.isString()) return std::unexpected(QStringLiteral("not an array of URL strings"));
        const QUrl url(value.toString(), QUrl::StrictMode);
        // Only local files: a request must not make us fetch or open anything else.
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) {
            return std::unexpected(QStringLiteral("not a local file URL: %1").arg(value.toString()));
        }
        urls.append(url);
    }
    return urls;
}

bool listen(Receiver receiver) {
    ListenerState& state = listenerState();
    state.receiver = std::move(receiver);
    if (!state.watcher) {
        state.watcher = new QFileSystemWatcher();  // owned by the process for its whole life
        if (!state.watcher->addPath(instanceDirectory())) {
            log(L10n::text(QStringLiteral("无法监听启动请求")));
            return false;
        }
        QObject::connect(state.watcher, &QFileSystemWatcher::directoryChanged, state.watcher, [] { drain(); });
    }
    drain();
    return true;
}

void drain() {
    if (!listenerState().accepting) return;
    const QDir directory(instanceDirectory());
    const QStringList entries = directory.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& name : entries) {
        if (QFileInfo(name).suffix() != u"json") continue;
        const QString path = directory.filePath(name);
        const auto contents = readRequestFile(path);
        if (contents && !*contents) {
            // Its writer is gone (it started Korvane itself, or was stopped): acting on it now would
            // open what nobody asks for any more.
            QFile::remove(path);
            continue;
        }
        const auto urls = contents ? decodeRequest(**contents) : std::unexpected(contents.error());
        if (!urls) {
            // A bad request is dropped so it cannot block every later one.
            log(L10n::text(QStringLiteral("读取启动请求失败：%@"), urls.error()));
            QFile::remove(path);
            continue;
        }
        if (!QFile::remove(path)) {
            log(L10n::text(QStringLiteral("读取启动请求失败：%@"), QStringLiteral("cannot delete %1").arg(path)));
            return;
        }
        if (listenerState().receiver) listenerState().receiver(*urls);
    }
}

void setAcceptingRequests(bool accepting) {
    listenerState().accepting = accepting;
    if (accepting && listenerState().watcher) drain();
}

void log(const QString& message) {
    const QByteArray text = message.toUtf8();
    ::openlog("korvane", LOG_PID, LOG_USER);
    ::syslog(LOG_ERR, "%s", text.constData());
    std::fprintf(stderr, "%s\n", text.constData());
}

}  // namespace KorvaneLauncher
