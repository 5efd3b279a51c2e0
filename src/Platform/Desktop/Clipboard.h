#pragma once

#include <QFuture>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QMimeData;

// What a read of the clipboard brought: a copy of the offered data, or why there is none.
struct ClipboardFetch {
    enum class Failure { timedOut, tooLarge };
    std::shared_ptr<const QMimeData> data;  // none: nothing could be read
    std::optional<Failure> failure;
};

// The system clipboard, as the program writes and reads it; a fake in tests.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Replaces the contents with the image; false when nothing could be written.
    virtual bool setImage(const QImage& image) = 0;
    // Replaces the contents with plain text; false when nothing could be written.
    virtual bool setText(const QString& text) = 0;
    // What the clipboard offers now; null when there is no clipboard.
    virtual const QMimeData* mimeData() const = 0;
    // The contents, read so that the calling thread never waits on another program. By default a
    // copy of mimeData(), at once.
    virtual QFuture<ClipboardFetch> fetch() const;

    // Data larger than this is refused as it arrives, as files are.
    static constexpr qint64 maxDataBytes = qint64(1) << 30;
};
