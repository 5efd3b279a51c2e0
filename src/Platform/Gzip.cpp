#include "Platform/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace Gzip {

bool isCompressed(QByteArrayView bytes) { return bytes.startsWith(QByteArrayView("\x1f\x8b", 2)); }

std::optional<QByteArray> inflate(QByteArrayView bytes, qint64 maxBytes) {
    if (!isCompressed(bytes)) return std::nullopt;
    z_stream stream{};
    // 16 + window bits: gzip header and trailer, not a raw zlib stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);

    QByteArray out;
    constexpr qint64 chunk = 64 * 1024;
    qint64 remaining = bytes.size();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    for (;;) {
        if (stream.avail_in == 0 && remaining > 0) {
            const qint64 take = std::min<qint64>(remaining, 1 << 30);
            stream.avail_in = uInt(take);
            remaining -= take;
        }
        // One byte past the cap tells a stream that ends exactly at it from one that goes on.
        const qint64 room = std::min(chunk, maxBytes + 1 - out.size());
        if (room <= 0) return std::nullopt;
        const qsizetype before = out.size();
        out.resize(before + qsizetype(room));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = uInt(room);
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - qsizetype(stream.avail_out));
        if (result == Z_STREAM_END) break;
        if (result != Z_OK) return std::nullopt;  // broken data, or input ended early (Z_BUF_ERROR)
    }
    if (out.size() > maxBytes) return std::nullopt;
    return out;
}

}  // namespace Gzip
