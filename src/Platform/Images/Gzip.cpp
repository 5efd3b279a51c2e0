#include "Platform/Images/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>

namespace Gzip {
namespace {

// Inflates the first gzip member. With `out` (exactly `capacity` bytes) it writes there; without,
// it only counts, through a small scratch buffer, so a stream past the cap costs no memory. The
// count, or none for broken or cut-short data or more than `capacity` bytes.
std::optional<qint64> run(QByteArrayView bytes, char* out, qint64 capacity) {
    z_stream stream{};
    // 16 + window bits: gzip header and trailer, not a raw zlib stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);

    std::array<char, 64 * 1024> scratch;
    constexpr qint64 step = 1 << 30;  // zlib counts in 32 bits
    qint64 produced = 0;
    qint64 remaining = bytes.size();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    for (;;) {
        if (stream.avail_in == 0 && remaining > 0) {
            stream.avail_in = uInt(std::min(remaining, step));
            remaining -= stream.avail_in;
        }
        // Counting, one byte past the cap tells a stream that ends exactly at it from one that goes on.
        const qint64 room =
            out ? capacity - produced : std::min<qint64>(qint64(scratch.size()), capacity + 1 - produced);
        if (room <= 0 && !out) return std::nullopt;
        const uInt given = uInt(std::min(room, step));
        stream.next_out = reinterpret_cast<Bytef*>(out ? out + produced : scratch.data());
        stream.avail_out = given;
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        produced += given - stream.avail_out;
        if (result == Z_STREAM_END) return produced <= capacity ? std::optional(produced) : std::nullopt;
        if (result != Z_OK) return std::nullopt;  // broken data, or no room or input left (Z_BUF_ERROR)
    }
}

}  // namespace

bool isCompressed(QByteArrayView bytes) { return bytes.startsWith(QByteArrayView("\x1f\x8b", 2)); }

std::optional<QByteArray> inflate(QByteArrayView bytes, qint64 maxBytes) {
    if (!isCompressed(bytes)) return std::nullopt;
    // Counted first, then inflated once more into a buffer of exactly that size.
    const auto size = run(bytes, nullptr, maxBytes);
    if (!size) return std::nullopt;
    QByteArray out(qsizetype(*size), Qt::Uninitialized);
    if (*size > 0 && run(bytes, out.data(), *size) != size) return std::nullopt;
    return out;
}

}  // namespace Gzip
