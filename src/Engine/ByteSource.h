#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

class QFile;

// The bytes of a whole file, memory-mapped rather than copied, or of a buffer already in memory.
// Copies share the mapping, which lives as long as the last copy.
class ByteSource {
public:
    // None when the file cannot be opened or mapped. An empty file gives empty bytes.
    static std::optional<ByteSource> mapFile(const QString& path);
    static ByteSource fromBytes(QByteArray bytes);

    QByteArrayView bytes() const { return view_; }

private:
    std::shared_ptr<QFile> file_;
    std::shared_ptr<const QByteArray> buffer_;
    QByteArrayView view_;
};
