#pragma once

#include <QImage>
#include <QString>

class QMimeData;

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
};
