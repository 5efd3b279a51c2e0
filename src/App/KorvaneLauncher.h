#pragma once

#include "Models/AppIdentity.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <functional>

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

// Writes one request file atomically.
std::expected<void, QString> forward(const QList<QUrl>& urls);

// What a second launch does: forwards its open requests (or, without any, its arguments) unless it
// is a login launch with nothing to open. Returns the process exit status.
int forwardLaunch(const QList<QUrl>& openRequests, const QStringList& arguments, const QString& workingDirectory);

using Receiver = std::function<void(const QList<QUrl>&)>;
// Installs the receiver, watches the instance directory and handles requests already waiting.
// Needs a running Qt event loop. Returns false when the directory cannot be watched.
bool listen(Receiver receiver);

// One pass over the instance directory: hands each request's URLs to the receiver and deletes it.
void drain();

// Decodes one request file's contents: a JSON array of local file-URL strings.
std::expected<QList<QUrl>, QString> decodeRequest(const QByteArray& contents);

// Logs a launcher failure to the system log and standard error.
void log(const QString& message);

}  // namespace KorvaneLauncher
