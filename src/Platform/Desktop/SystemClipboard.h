#pragma once

#include "Platform/Desktop/Clipboard.h"

// The application's clipboard (QGuiApplication::clipboard()); main thread. Another program's
// contents are fetched on a worker over a connection of its own, with a deadline and the size cap.
class SystemClipboard final : public Clipboard {
public:
    bool setImage(const QImage& image) override;
    bool setText(const QString& text) override;
    const QMimeData* mimeData() const override;
    QFuture<ClipboardFetch> fetch() const override;

    // How long a fetch waits for another program in all.
    static constexpr int fetchDeadlineMs = 5000;
};
