/*
 * Keeps each read's callbacks under its load number and matches the loader's signals to them. The
 * first picture to arrive goes to the found callback and ends the load; the finished signal
 * removes the entry and reports when nothing was read.
 */
#include "State/FirstReadableFile.h"

#include "State/ImageLoadReport.h"
#include "State/ImageLoader.h"

FirstReadableFile::FirstReadableFile(ImageLoader& loader, QObject* context) : loader_(loader) {
    QObject::connect(&loader, &ImageLoader::arrived, context, [this](const ImageLoadResult& result) {
        const auto it = reads_.find(result.load);
        // Ignores loads not started here and pictures arriving after the first.
        if (it == reads_.end() || it->second.done) return;
        Read& read = it->second;
        if (!result.picture) {
            read.lastError = result.picture.error();
            return;
        }
        read.done = true;
        // Every file before it has been read: what failed is known.
        const Found found = read.found;
        found(result.url, *result.picture, ImageLoadReport::failures(loader_.unreadable(), loader_.partial()));
        if (loader_.completed() < loader_.total()) loader_.cancel(result.load);
    });
    QObject::connect(&loader, &ImageLoader::finished, context, [this](int load, bool cancelled) {
        const auto it = reads_.find(load);
        if (it == reads_.end()) return;
        // Taken out before the callback runs, so isReading() no longer counts this read and the
        // callback can start another.
        const Read read = std::move(it->second);
        reads_.erase(it);
        if (!read.done && !cancelled) read.none(loader_.unreadable(), read.lastError);
    });
}

void FirstReadableFile::read(const QList<QUrl>& files, std::optional<int> maxEdge, Found found, NoneRead none) {
    reads_.emplace(loader_.load(files, maxEdge), Read{std::move(found), std::move(none)});
}
