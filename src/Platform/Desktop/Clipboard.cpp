/*
 * Gives the default fetch: a snapshot of the offered data in an already finished future,
 * independent of the clipboard's own object.
 */
#include "Platform/Desktop/Clipboard.h"

#include <QMimeData>

QFuture<ClipboardFetch> Clipboard::fetch() const {
    const QMimeData* offered = mimeData();
    // No clipboard gives a result with neither data nor a failure.
    if (!offered) return QtFuture::makeReadyFuture(ClipboardFetch{});
    auto copy = std::make_shared<QMimeData>();
    for (const QString& format : offered->formats()) copy->setData(format, offered->data(format));
    if (offered->hasImage()) copy->setImageData(offered->imageData());
    return QtFuture::makeReadyFuture(ClipboardFetch{std::move(copy), std::nullopt});
}
