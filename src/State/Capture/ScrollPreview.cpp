/*
 * Holds the panel's values and emits one `changed` signal that does not say which value moved, so
 * a listener rereads what it needs. Plain values go through assign(), while the sizes and the
 * image bring their own comparison. A value is stored before the signal goes out, so a listener
 * already reads the new one.
 */
#include "State/Capture/ScrollPreview.h"

#include "Models/L10n.h"

ScrollPreview::ScrollPreview(QObject* parent) : QObject(parent), status_(L10n::text(QStringLiteral("缓慢滚动正文"))) {}

template <typename T>
void ScrollPreview::assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    emit changed();
}

void ScrollPreview::setStatus(const QString& status) { assign(status_, status); }
void ScrollPreview::setCopied(bool copied) { assign(copied_, copied); }
void ScrollPreview::setSeeking(bool seeking) { assign(seeking_, seeking); }
void ScrollPreview::setOffset(int offset) { assign(offset_, offset); }
void ScrollPreview::setHeight(int height) { assign(height_, height); }
void ScrollPreview::setPaused(bool paused) { assign(paused_, paused); }
void ScrollPreview::setLimited(bool limited) { assign(limited_, limited); }
void ScrollPreview::setBusy(bool busy) { assign(busy_, busy); }

// Sizes compare exactly: QSizeF's == is fuzzy.
void ScrollPreview::setSourceSize(QSizeF size) {
    if (size.width() == sourceSize_.width() && size.height() == sourceSize_.height()) return;
    sourceSize_ = size;
    emit changed();
}

void ScrollPreview::setPanelSize(QSizeF size) {
    if (size.width() == panelSize_.width() && size.height() == panelSize_.height()) return;
    panelSize_ = size;
    emit changed();
}

void ScrollPreview::setPreview(const QImage& preview) {
    // Copies of one image share the cache key, so handing in the same image again is silent, as is
    // null over null.
    if (preview.cacheKey() == preview_.cacheKey()) return;
    preview_ = preview;
    emit changed();
}
