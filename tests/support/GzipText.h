#pragma once

#include <QByteArray>

#include <zlib.h>

// `input` deflated at the strongest level, framed as deflateInit2's windowBits say (16 + 15: a gzip
// file, −15: raw blocks), ending with `flush`.
inline QByteArray deflated(const QByteArray& input, int windowBits, int flush) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(input.size())) + 64), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, flush);
    out.truncate(out.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    return out;
}

// `text` as a gzip file holds it (what .svgz drawings are).
inline QByteArray gzipText(const QByteArray& text) { return deflated(text, 16 + MAX_WBITS, Z_FINISH); }
