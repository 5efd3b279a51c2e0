#pragma once

#include "Platform/Desktop/Clipboard.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>

namespace ClipboardImagePaste {

// What the clipboard offers for a paste. Listed local files come first: the mode reads them through
// its image loader and pastes the first that reads; `image` is the picture otherwise (with files, the
// one offered beside them, for when none reads).
struct Pasted {
    QList<QUrl> files;
    std::optional<QImage> image;
};

// Why a paste brought nothing (no reason: nothing usable was offered).
using Result = std::expected<Pasted, std::optional<ClipboardFetch::Failure>>;

// Reads the clipboard and decodes the picture data it brought on a worker: another program may answer
// slowly, none of it on the calling thread. Listed files are left for the image loader.
QFuture<Result> fetch(const Clipboard& clipboard);

// The message for a paste that brought no picture.
QString failureMessage(const std::optional<ClipboardFetch::Failure>& failure);

}  // namespace ClipboardImagePaste
