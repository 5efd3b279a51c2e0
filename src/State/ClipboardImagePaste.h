#pragma once

#include "Platform/Desktop/Clipboard.h"
#include "Platform/Desktop/ContinueWhileAlive.h"
#include "State/BackgroundWork.h"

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

// What the clipboard brought, its picture data decoded. Blocks: for a worker.
Result decoded(const ClipboardFetch& fetched);

// Reads the clipboard and decodes the picture data it brought on a worker: another program may answer
// slowly, none of it on the calling thread. Listed files are left for the image loader. `make` turns
// the result into what the mode pastes, on the worker too; `done` gets that on `context`'s thread,
// while `context` lives.
template <typename Make, typename Done>
void fetch(const Clipboard& clipboard, QObject* context, Make make, Done done) {
    ContinueWhileAlive::then(clipboard.fetch(), context,
                             [context, make = std::move(make), done = std::move(done)](const ClipboardFetch& fetched) {
        BackgroundWork::run(
            context, [fetched, make] { return make(decoded(fetched)); }, done);
    });
}

template <typename Done>
void fetch(const Clipboard& clipboard, QObject* context, Done done) {
    fetch(
        clipboard, context, [](Result result) { return result; }, std::move(done));
}

// The message for a paste that brought no picture.
QString failureMessage(const std::optional<ClipboardFetch::Failure>& failure);

}  // namespace ClipboardImagePaste
