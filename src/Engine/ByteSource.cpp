/*
 * Builds a ByteSource from a file read whole under the decoders' size limit, or from bytes already
 * in memory, which are moved in.
 */
#include "Engine/ByteSource.h"

#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/RegularFile.h"

std::optional<ByteSource> ByteSource::readFile(const QString& path) {
    auto bytes = RegularFile::read(path, DecoderBudget::maxFileBytes);
    if (!bytes) return std::nullopt;
    return fromBytes(std::move(*bytes));
}

ByteSource ByteSource::fromBytes(QByteArray bytes) {
    ByteSource source;
    source.bytes_ = std::move(bytes);
    return source;
}
