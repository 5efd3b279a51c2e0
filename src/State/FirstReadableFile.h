#pragma once

#include "Engine/ImageIOError.h"
#include "Models/LoadedPicture.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>

class ImageLoader;
class QObject;

// Reads files in the order given through a mode's image loader and hands on the first that reads;
// the files after it are skipped. For an open or a paste, which take one picture out of a list.
class FirstReadableFile final {
public:
    // The picture, and what follows its message: the files before it that could not be read, and
    // whether it was read only in part (ImageLoadReport::failures).
    using Found = std::function<void(const QUrl& url, const LoadedPicture& picture, const QString& failures)>;
    // None read (and the read was not cancelled): the files, and the reason the last one gave.
    using NoneRead = std::function<void(const QList<QUrl>& unreadable, const std::optional<ImageIOError>& lastError)>;

    // Answers `loader`'s signals on `context`, whose lifetime it shares.
    FirstReadableFile(ImageLoader& loader, QObject* context);

    // `maxEdge` as ImageLoader::load. A read cancelled through the loader says nothing.
    void read(const QList<QUrl>& files, std::optional<int> maxEdge, Found found, NoneRead none);
    bool isReading() const { return !reads_.empty(); }

private:
    struct Read {
        Found found;
        NoneRead none;
        bool done = false;
        std::optional<ImageIOError> lastError;
    };

    ImageLoader& loader_;
    std::map<int, Read> reads_;  // by load number
};
