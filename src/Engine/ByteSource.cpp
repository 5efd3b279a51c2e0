#include "Engine/ByteSource.h"

#include <QFile>
#include <QFileInfo>

std::optional<ByteSource> ByteSource::mapFile(const QString& path) {
    // Only regular files: a FIFO or device could block or never end.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) return std::nullopt;
    ByteSource source;
    const qint64 size = file->size();
    if (size > 0) {
        const uchar* mapped = file->map(0, size);
        if (!mapped) return std::nullopt;
        source.view_ = QByteArrayView(reinterpret_cast<const char*>(mapped), size);
    }
    source.file_ = std::move(file);
    return source;
}

ByteSource ByteSource::fromBytes(QByteArray bytes) {
    ByteSource source;
    source.buffer_ = std::make_shared<const QByteArray>(std::move(bytes));
    source.view_ = QByteArrayView(*source.buffer_);
    return source;
}
