#pragma once

#include "Platform/Desktop/Clipboard.h"

// The application's clipboard (QGuiApplication::clipboard()); main thread.
class SystemClipboard final : public Clipboard {
public:
    bool setImage(const QImage& image) override;
    bool setText(const QString& text) override;
    const QMimeData* mimeData() const override;
};
