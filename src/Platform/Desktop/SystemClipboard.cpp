/*
 * Writes go straight to Qt's clipboard, while fetch() chooses between two ways of reading. Under
 * X11, contents owned by another program are read by a job given to WorkerPool, which asks for the
 * offered formats, picks one and reads only that; otherwise the base class's fetch() answers.
 */
#include "Platform/Desktop/SystemClipboard.h"

#include "Platform/WorkerPool.h"
#include "Platform/X11/X11SelectionReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The formats a paste can use, most wanted first: one of them is read.
const QByteArray& chosenFormat(const QList<QByteArray>& offered) {
    // The order here beats the order of the offer: given "image/webp" and "text/uri-list", the
    // list of files is taken. Other image types are a last resort, in the order offered.
    static const QList<QByteArray> preferred{"image/png", "image/tiff", "text/uri-list"};
    for (const QByteArray& format : preferred) {
        if (offered.contains(format)) return format;
    }
    for (const QByteArray& format : offered) {
        if (format.startsWith("image/")) return format;
    }
    static const QByteArray none;
    return none;
}

ClipboardFetch fetchFromAnotherProgram() {
    using Failure = X11SelectionReader::Failure;
    // One deadline covers both requests, so time spent on the list of formats is taken from the
    // read.
    const QDeadlineTimer deadline(SystemClipboard::fetchDeadlineMs);
    const auto reader = X11SelectionReader::open();
    if (!reader) return {};
    auto failed = [](Failure failure) {
        if (failure == Failure::timedOut) return ClipboardFetch{nullptr, ClipboardFetch::Failure::timedOut};
        if (failure == Failure::tooLarge) return ClipboardFetch{nullptr, ClipboardFetch::Failure::tooLarge};
        return ClipboardFetch{};
    };
    const auto targets = reader->targets(deadline);
    if (!targets) return failed(targets.error());
    // May refer to an element of targets, which must therefore outlive it.
    const QByteArray& format = chosenFormat(*targets);
    auto data = std::make_shared<QMimeData>();
    // Nothing usable on offer is not a failure: the caller gets empty data and no error.
    if (format.isEmpty()) return {std::move(data), std::nullopt};
    const auto bytes = reader->read(format, deadline, Clipboard::maxDataBytes);
    if (!bytes) return failed(bytes.error());
    data->setData(QString::fromLatin1(format), *bytes);
    return {std::move(data), std::nullopt};
}

}  // namespace

bool SystemClipboard::setImage(const QImage& image) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    // Qt offers the image in every image type it can write, PNG among them.
    clipboard->setImage(image);
    return true;
}

bool SystemClipboard::setText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->clear();
    clipboard->setText(text);
    return true;
}

// The data belongs to the clipboard; callers must not delete or keep it.
const QMimeData* SystemClipboard::mimeData() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

QFuture<ClipboardFetch> SystemClipboard::fetch() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Our own contents, and a desktop without X, are read in place: nobody else is waited for.
    if (!clipboard || clipboard->ownsClipboard() || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return Clipboard::fetch();
    }
    // The job uses nothing of this object, so it does not depend on its lifetime.
    return WorkerPool::start(fetchFromAnotherProgram);
}
