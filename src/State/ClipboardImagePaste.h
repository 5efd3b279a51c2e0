#pragma once

#include "Platform/Desktop/Clipboard.h"

#include <QFuture>
#include <QImage>
#include <QString>

#include <expected>
#include <optional>

namespace ClipboardImagePaste {

// A picture read from the clipboard, or why there is none (no reason: nothing usable was offered).
using Result = std::expected<QImage, std::optional<ClipboardFetch::Failure>>;

// Reads the clipboard and decodes what it brought on a worker: another program may answer slowly
// and listed files are read whole, none of it on the calling thread.
QFuture<Result> fetch(const Clipboard& clipboard);

// The message for a paste that brought no picture.
QString failureMessage(const std::optional<ClipboardFetch::Failure>& failure);

}  // namespace ClipboardImagePaste
