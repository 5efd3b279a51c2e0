#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The bytes of a whole file, or of a buffer already in memory. Files are read, not memory-mapped:
// a mapped file that another program shortens kills the reader with SIGBUS. Copies share the bytes.
class ByteSource {
public:
    // None for anything but a regular file, a file over DecoderBudget::maxFileBytes, or a read
    // error. An empty file gives empty bytes.
    static std::optional<ByteSource> readFile(const QString& path);
    static ByteSource fromBytes(QByteArray bytes);

    QByteArrayView bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};
