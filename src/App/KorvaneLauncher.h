#pragma once

#include "Models/AppIdentity.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

// Single instance per user: an exclusive lock on a file in the instance directory decides whether
// this process runs the application or hands what it was asked to open to the running instance,
// as a JSON request file that the running instance picks up through a directory watcher.
namespace KorvaneLauncher {

// Request files larger than this are not read.
inline constexpr qint64 maxRequestFileSize = 1024 * 1024;

// ~/.local/share/org.korvane.Korvane/Instance (computed once per process).
QString instanceDirectory();

// Creates the instance directory (mode 0700) and checks that it is a real directory we own that
// nobody else can reach.
std::expected<void, QString> prepareInstanceDirectory();

enum class LockResult { acquired, heldByAnotherProcess };
// Takes the exclusive, non-blocking lock; the descriptor stays open (and the lock held) until exit.
std::expected<LockResult, QString> acquireInstanceLock();

// Files and folders named on the command line: arguments after the program that do not start with
// "-" and name something that exists, relative to `workingDirectory`, cleaned, in order.
QList<QUrl> argumentURLs(const QStringList& arguments, const QString& workingDirectory);
bool isLoginLaunch(const QStringList& arguments);

// A request file written and waiting for the running instance. Its writer holds a lock on it for as
// long as it waits: a request nobody holds any more (its writer gone) is stale and never replayed.
class PendingRequest {
public:
    PendingRequest(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
    PendingRequest(PendingRequest&& other) noexcept;
    PendingRequest& operator=(PendingRequest&&) = delete;
    ~PendingRequest();
    const QString& path() const { return path_; }
    // Takes the request back: deleted, so no instance reads it.
    void withdraw();

private:
    int fd_ = -1;
    QString path_;
};

// Writes one request file atomically, locked before its name appears.
std::expected<PendingRequest, QString> forward(const QList<QUrl>& urls);

enum class HandOver { taken, instanceEnded };
// Waits for the file system's word, never a set time, until the running instance has taken the
// request (deleted it) or has ended without taking it. Then this process holds the instance lock
// and the request is withdrawn.
std::expected<HandOver, QString> awaitHandOver(PendingRequest& request);

// What a second launch does: forwards its open requests (or, without any, its arguments) unless it
// is a login launch with nothing to open, and waits until the running instance takes them. Returns
// the process exit status, or none when that instance ended (a quit under way) without taking them:
// this process then holds the instance lock and runs the application itself.
std::optional<int> forwardLaunch(const QList<QUrl>& openRequests, const QStringList& arguments,
                                 const QString& workingDirectory);

using Receiver = std::function<void(const QList<QUrl>&)>;
// Installs the receiver, watches the instance directory and handles requests already waiting.
// Needs a running Qt event loop. Returns false when the directory cannot be watched.
bool listen(Receiver receiver);

// One pass over the instance directory: hands each live request's URLs to the receiver and deletes
// it; stale requests are deleted unread. Does nothing while requests are refused.
void drain();

// A quitting instance refuses requests: they wait for it to end, and their writers then start
// Korvane themselves. Accepting again (a quit cancelled) drains what waits.
void setAcceptingRequests(bool accepting);

// Decodes one request file's contents: a JSON array of local file-URL strings.
std::expected<QList<QUrl>, QString> decodeRequest(const QByteArray& contents);

// Logs a launcher failure to the system log and standard error.
void log(const QString& message);

}  // namespace KorvaneLauncher
