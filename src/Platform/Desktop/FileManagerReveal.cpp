/*
 * Sends the file manager a D-Bus request with fully encoded URIs, and falls back to opening the
 * first item's parent folder when the bus, the service or the sending is not there. reveal() is
 * the single-path form of show().
 */
#include "Platform/Desktop/FileManagerReveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>

namespace FileManagerReveal {

void show(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return;
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service)) {
        QStringList uris;
        for (const QUrl& url : urls) uris.append(url.toString(QUrl::FullyEncoded));
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                           service, QStringLiteral("ShowItems"));
        call << uris << QString();
        // send() does not wait for a reply: true means the message was queued, not that a window
        // appeared, so an error from the file manager does not lead to the fallback.
        if (bus.send(call)) return;
    }
    // No file manager service: open the folder itself (a URL, never a shell command).
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(urls.first().toLocalFile()).absolutePath()));
}

void reveal(const QString& path) { show({QUrl::fromLocalFile(path)}); }

}  // namespace FileManagerReveal
