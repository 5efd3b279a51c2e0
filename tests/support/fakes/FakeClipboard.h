#pragma once

#include "Platform/Desktop/Clipboard.h"

#include <QImage>
#include <QMimeData>
#include <QStringList>

#include <functional>
#include <memory>

// A clipboard in memory: keeps what was written, offers set contents and can refuse writes.
class FakeClipboard final : public Clipboard {
public:
    bool setImage(const QImage& image) override {
        if (refusesWrites) return false;
        written.append(image);
        contents = std::make_unique<QMimeData>();
        contents->setImageData(image);
        return true;
    }
    bool setText(const QString& text) override {
        if (refusesWrites) return false;
        writtenTexts.append(text);
        contents = std::make_unique<QMimeData>();
        contents->setText(text);
        return true;
    }
    const QMimeData* mimeData() const override { return contents.get(); }
    QFuture<ClipboardFetch> fetch() const override { return fetches ? fetches() : Clipboard::fetch(); }

    bool refusesWrites = false;
    QList<QImage> written;
    QStringList writtenTexts;
    std::unique_ptr<QMimeData> contents;               // none: no clipboard
    std::function<QFuture<ClipboardFetch>()> fetches;  // set: what a read brings instead of the contents
};
