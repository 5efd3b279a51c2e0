#include "Platform/Desktop/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

bool SystemClipboard::setImage(const QImage& image) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    // Qt offers the image in every image type it can write, PNG among them.
    clipboard->setImage(image);
    return true;
}

bool SystemClipboard::setText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->clear();
    clipboard->setText(text);
    return true;
}

const QMimeData* SystemClipboard::mimeData() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}
