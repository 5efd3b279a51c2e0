#include "Engine/PngBandWriter.h"

#include "Platform/Desktop/MappedAllocator.h"
#include "Platform/WorkerPool.h"

#include <QBuffer>

#include <QColorSpace>
#include <QThread>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// The row filters are plain loops over bytes: let GCC vectorise them (its -O2 mostly does not).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

namespace {

// Each stripe compresses at least this much filtered data, so the seams cost little.
constexpr qsizetype minimumStripeBytes = 256 * 1024;
// Quick: a screenshot's filtered rows leave little for deeper match searches, which cost twice the
// time for a few percent.
constexpr int compressionLevel = 4;
// Deflate looks back at most this far: each stripe starts from its predecessor's tail.
constexpr qsizetype windowBytes = 32 * 1024;
// The zlib stream's header: deflate, 32 KB window, default level.
constexpr QByteArrayView zlibHeader("\x78\x9c", 2);
// Filtered rows are handed to deflate in blocks of about this size.
constexpr qsizetype blockBytes = 64 * 1024;

// A stripe's buffers and deflate state, a few hundred KB on each of many threads: mapped on their
// own, so they go back to the system after a burst of saves instead of growing the threads' malloc
// heaps for good.
using Scratch = std::vector<uchar, MappedAllocator<uchar>>;

// zlib's allocations as mappings, each behind a header holding its length.
constexpr std::size_t mappedHeader = 16;

voidpf mapForZlib(voidpf, uInt items, uInt size) {
    const std::size_t bytes = std::size_t(items) * size + mappedHeader;
    auto* data = static_cast<unsigned char*>(MappedMemory::map(bytes));
    if (!data) return Z_NULL;
    *reinterpret_cast<std::size_t*>(data) = bytes;
    return data + mappedHeader;
}

void unmapForZlib(voidpf, voidpf address) {
    auto* data = static_cast<unsigned char*>(address) - mappedHeader;
    MappedMemory::unmap(data, *reinterpret_cast<std::size_t*>(data));
}

int initDeflate(z_stream& stream, int strategy) {
    stream.zalloc = mapForZlib;
    stream.zfree = unmapForZlib;
    return deflateInit2(&stream, compressionLevel, Z_DEFLATED, -15, 8, strategy);
}

void appendChunk(QByteArray& file, const char (&type)[5], const QByteArray& data) {
    std::array<char, 4> length{};
    qToBigEndian(quint32(data.size()), length.data());
    file.append(length.data(), 4);
    const qsizetype start = file.size();
    file.append(type, 4);
    file.append(data);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(file.constData() + start), uInt(data.size() + 4));
    std::array<char, 4> check{};
    qToBigEndian(quint32(crc), check.data());
    file.append(check.data(), 4);
}

// A chunk whose data is `pieces` one after the other, written straight to `out`: the compressed rows
// are never gathered into one buffer first.
bool writeChunk(QIODevice& out, const char (&type)[5], std::initializer_list<QByteArrayView> pieces) {
    qsizetype length = 0;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    for (const QByteArrayView piece : pieces) {
        length += piece.size();
        // An empty view has no data pointer, and zlib answers a null buffer with a fresh checksum.
        if (!piece.isEmpty()) crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), uInt(piece.size()));
    }
    std::array<char, 4> word{};
    qToBigEndian(quint32(length), word.data());
    bool ok = out.write(word.data(), 4) == 4 && out.write(type, 4) == 4;
    for (const QByteArrayView piece : pieces)
        ok = ok && (piece.isEmpty() || out.write(piece.data(), piece.size()) == piece.size());
    qToBigEndian(quint32(crc), word.data());
    return ok && out.write(word.data(), 4) == 4;
}

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Branch-free, so the loops below vectorise; in 16 bits (a + b - 2c fits), eight bytes to a register.
inline short paeth(short a, short b, short c) {
    const short pa = short(std::abs(b - c));
    const short pb = short(std::abs(a - c));
    const short pc = short(std::abs(a + b - 2 * c));
    const short ab = pb < pa ? b : a;
    return pc < std::min(pa, pb) ? c : ab;
}

// Runs `with` on filter number `filter`'s prediction from the left (a), upper (b) and upper-left (c)
// neighbour.
template <typename With>
auto withPredictor(int filter, const With& with) {
    switch (filter) {
    case 0: return with([](short, short, short) { return short(0); });
    case 1: return with([](short a, short, short) { return a; });
    case 2: return with([](short, short b, short) { return b; });
    case 3: return with([](short a, short b, short) { return short((a + b) >> 1); });
    default: return with(paeth);
    }
}

// The row's bytes after `filter`; the first pixel and the first row see zeros as neighbours.
void applyFilter(int filter, const uchar* row, const uchar* above, qsizetype length, int bpp, uchar* out) {
    withPredictor(filter, [&](auto predict) {
        for (qsizetype i = 0; i < bpp; ++i) out[i] = uchar(row[i] - predict(0, above[i], 0));
        for (qsizetype i = bpp; i < length; ++i)
            out[i] = uchar(row[i] - predict(row[i - bpp], above[i], above[i - bpp]));
    });
}

// The sum of the row's bytes after `filter`, read as signed, without storing them: |v| of a signed
// byte is the smaller of v and -v unsigned.
unsigned filteredCost(int filter, const uchar* row, const uchar* above, qsizetype length, int bpp) {
    return withPredictor(filter, [&](auto predict) {
        unsigned sum = 0;
        for (qsizetype i = 0; i < bpp; ++i) {
            const uchar v = uchar(row[i] - predict(0, above[i], 0));
            sum += std::min(v, uchar(-v));
        }
        for (qsizetype i = bpp; i < length; ++i) {
            const uchar v = uchar(row[i] - predict(row[i - bpp], above[i], above[i - bpp]));
            sum += std::min(v, uchar(-v));
        }
        return sum;
    });
}

// The usual adaptive choice: of the five filters the one whose bytes, read as signed, sum smallest
// (the first on a tie). `out` holds the filter byte and the row.
void filterRow(const uchar* row, const uchar* above, qsizetype length, int bpp, uchar* out) {
    int chosen = 0;
    unsigned best = filteredCost(0, row, above, length, bpp);
    for (int filter = 1; filter < 5 && best > 0; ++filter) {
        if (const unsigned cost = filteredCost(filter, row, above, length, bpp); cost < best) {
            best = cost;
            chosen = filter;
        }
    }
    out[0] = uchar(chosen);
    applyFilter(chosen, row, above, length, bpp, out + 1);
}

struct Stripe {
    int firstRow = 0;
    int endRow = 0;
    QByteArray deflated{};
    uLong adler = 0;
    bool ok = false;
};

// Rows of an opaque picture stored as R, G, B, X bytes, packed to R, G, B for the file.
void packRow(const uchar* in, int width, uchar* out) {
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}

// Row y of the picture as the file stores it: the picture's own bytes, or packed into `buffer`.
const uchar* fileRow(const QImage& pixels, int y, int bpp, std::vector<uchar>& buffer) {
    if (pixels.depth() != 32 || bpp != 3) return pixels.constScanLine(y);
    packRow(pixels.constScanLine(y), pixels.width(), buffer.data());
    return buffer.data();
}

// Rows firstRow…endRow-1 filtered into `out`, each line the filter byte and the row. Above row 0
// lies `carried` (the last row of the rows before, as the file stores it), or zeros.
void filterRows(const QImage& pixels, int bpp, int firstRow, int endRow, const uchar* carried, uchar* out) {
    const qsizetype rowBytes = qsizetype(pixels.width()) * bpp;
    const qsizetype lineBytes = rowBytes + 1;
    std::vector<uchar> aboveBuffer(std::size_t(rowBytes), 0);  // zeros above the first row
    std::vector<uchar> rowBuffer(static_cast<std::size_t>(rowBytes));
    const uchar* above = firstRow > 0 ? fileRow(pixels, firstRow - 1, bpp, aboveBuffer)
                         : carried    ? carried
                                      : aboveBuffer.data();
    for (int y = firstRow; y < endRow; ++y) {
        const uchar* current = fileRow(pixels, y, bpp, rowBuffer);
        filterRow(current, above, rowBytes, bpp, out + (y - firstRow) * lineBytes);
        if (current == rowBuffer.data()) {
            std::swap(rowBuffer, aboveBuffer);
            above = aboveBuffer.data();
        } else {
            above = current;
        }
    }
}

// The last window's worth (at most) of the filtered rows above row `end`.
Scratch filteredTail(const QImage& pixels, int bpp, int end, const uchar* carried) {
    const qsizetype lineBytes = qsizetype(pixels.width()) * bpp + 1;
    const int tailRows = int(std::min<qsizetype>(end, (windowBytes + lineBytes - 1) / lineBytes));
    Scratch tail(std::size_t(tailRows * lineBytes));
    filterRows(pixels, bpp, end - tailRows, end, carried, tail.data());
    const qsizetype keep = std::min(windowBytes, qsizetype(tail.size()));
    tail.erase(tail.begin(), tail.end() - keep);
    return tail;
}

// Filtered photo rows are noise around zero: the match search of deflate finds next to nothing there
// and costs four times what coding runs does, for a larger file. Flat panels, text and icons leave
// mostly zeros and repeats, where matches pay; so do smooth photos, whose zeros come in short runs
// between small residues, where coding runs is both quicker and smaller. Few zeros say "photo" at
// once; many are told apart by coding a sample both ways, once a stripe.
class Strategy {
public:
    int choose(const uchar* filtered, uInt bytes) {
        // Runs either way: no need to count.
        if (tried_ == Z_RLE) return Z_RLE;
        std::size_t zeros = 0;
        for (uInt i = 0; i < bytes; ++i) zeros += filtered[i] == 0;
        if (zeros * 3 < bytes) return Z_RLE;
        if (!tried_) tried_ = tryBoth(filtered, std::min<uInt>(bytes, sampleBytes));
        return *tried_;
    }

private:
    // Matches must save a seventh to be worth their time.
    static int tryBoth(const uchar* sample, uInt bytes) {
        const uLong rle = codedSize(sample, bytes, Z_RLE);
        const uLong matched = codedSize(sample, bytes, Z_FILTERED);
        return matched * 7 < rle * 6 ? Z_FILTERED : Z_RLE;
    }
    static uLong codedSize(const uchar* sample, uInt bytes, int strategy) {
        z_stream stream{};
        if (initDeflate(stream, strategy) != Z_OK) return 0;
        Scratch out(deflateBound(&stream, bytes));
        stream.next_in = const_cast<uchar*>(sample);
        stream.avail_in = bytes;
        stream.next_out = out.data();
        stream.avail_out = uInt(out.size());
        const uLong size = deflate(&stream, Z_FINISH) == Z_STREAM_END ? stream.total_out : 0;
        deflateEnd(&stream);
        return size;
    }
    static constexpr uInt sampleBytes = 32 * 1024;
    std::optional<int> tried_;
};

// Raw deflate of one stripe's filtered rows, primed with the filtered tail of the stripe before so
// matches reach across. Rows are filtered a block at a time: a filtered copy of the whole picture
// would be fresh memory the system has to hand out page by page on every save.
// The band's first stripe starts from `carriedTail`, the filtered end of the rows before the band,
// and filters its first row against `carried`, their last row.
void encodeStripe(const QImage& pixels, int bpp, bool last, const uchar* carried, const QByteArray& carriedTail,
                  Stripe& stripe) {
    const qsizetype lineBytes = qsizetype(pixels.width()) * bpp + 1;
    z_stream stream{};
    if (initDeflate(stream, Z_FILTERED) != Z_OK) return;
    int strategy = Z_FILTERED;
    Strategy suits;
    if (stripe.firstRow > 0) {
        const Scratch tail = filteredTail(pixels, bpp, stripe.firstRow, carried);
        deflateSetDictionary(&stream, tail.data(), uInt(tail.size()));
    } else if (!carriedTail.isEmpty()) {
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(carriedTail.constData()),
                             uInt(carriedTail.size()));
    }
    const qsizetype total = qsizetype(stripe.endRow - stripe.firstRow) * lineBytes;
    stripe.deflated.resize(qsizetype(deflateBound(&stream, uLong(total))) + 16);
    stream.next_out = reinterpret_cast<Bytef*>(stripe.deflated.data());
    stream.avail_out = uInt(stripe.deflated.size());
    const int blockRows = int(std::max<qsizetype>(1, blockBytes / lineBytes));
    Scratch block(std::size_t(blockRows * lineBytes));
    stripe.adler = adler32(0, nullptr, 0);
    int result = Z_OK;
    for (int y = stripe.firstRow; y < stripe.endRow && result == Z_OK; y += blockRows) {
        const int rows = std::min(blockRows, stripe.endRow - y);
        filterRows(pixels, bpp, y, y + rows, carried, block.data());
        const uInt bytes = uInt(rows * lineBytes);
        stripe.adler = adler32(stripe.adler, block.data(), bytes);
        if (const int suited = suits.choose(block.data(), bytes); suited != strategy) {
            strategy = suited;
            result = deflateParams(&stream, compressionLevel, strategy);
            if (result != Z_OK) break;
        }
        stream.next_in = block.data();
        stream.avail_in = bytes;
        // Every stripe but the last ends on a byte boundary without closing the stream.
        const bool final = y + rows == stripe.endRow;
        result = deflate(&stream, !final ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH);
        if (stream.avail_in != 0 || (final && last && result != Z_STREAM_END)) result = Z_STREAM_ERROR;
    }
    stripe.ok = (last ? result == Z_STREAM_END : result == Z_OK) && stream.avail_out > 0;
    stripe.deflated.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
}

QByteArray compressedProfile(const QByteArray& icc) {
    uLongf size = compressBound(uLong(icc.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(icc.constData()),
                  uLong(icc.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
        return {};
    }
    out.resize(qsizetype(size));
    return out;
}

// A keyword as PNG allows it: Latin-1, 1 to 79 characters.
QByteArray keyword(const QString& text, const char* fallback) {
    QByteArray latin = text.toLatin1().left(79).trimmed();
    return latin.isEmpty() ? QByteArray(fallback) : latin;
}

void appendMetadata(QByteArray& file, const QImage& image) {
    if (const QColorSpace space = image.colorSpace(); space.isValid()) {
        const QByteArray icc = space.iccProfile();
        if (const QByteArray compressed = icc.isEmpty() ? QByteArray() : compressedProfile(icc);
            !compressed.isEmpty()) {
            appendChunk(file, "iCCP", keyword(space.description(), "ICC Profile") + QByteArray(2, '\0') + compressed);
        }
    }
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0) {
        appendChunk(file, "pHYs",
                    bigEndian(quint32(image.dotsPerMeterX())) + bigEndian(quint32(image.dotsPerMeterY())) +
                        QByteArray(1, '\1'));
    }
    for (const QString& key : image.textKeys()) {
        if (key.isEmpty()) continue;
        const QString value = image.text(key);
        if (const QByteArray latin = value.toLatin1(); QString::fromLatin1(latin) == value) {
            appendChunk(file, "tEXt", keyword(key, "Comment") + '\0' + latin);
        } else {
            // Not Latin-1: the international text chunk, uncompressed, no language.
            appendChunk(file, "iTXt", keyword(key, "Comment") + QByteArray("\0\0\0\0\0", 5) + value.toUtf8());
        }
    }
}

}  // namespace

bool PngBandWriter::takes(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied: return true;
    default: return false;
    }
}

PngBandWriter::PngBandWriter(QIODevice& out, QSize size, bool alpha, const QImage& metadata)
    : out_(out), size_(size), alpha_(alpha), lineBytes_(qsizetype(size.width()) * (alpha ? 4 : 3) + 1) {
    QByteArray head("\x89PNG\r\n\x1a\n", 8);
    // Width, height, 8 bits per sample, RGB or RGBA, deflate, adaptive filters, no interlace.
    appendChunk(head, "IHDR",
                bigEndian(quint32(size.width())) + bigEndian(quint32(size.height())) + QByteArray(1, '\x08') +
                    QByteArray(1, alpha ? '\x06' : '\x02') + QByteArray(3, '\0'));
    appendMetadata(head, metadata);
    ok_ = size.width() > 0 && size.height() > 0 && out_.write(head) == head.size();
    adler_ = adler32(0, nullptr, 0);
}

bool PngBandWriter::write(const QImage& rows) {
    if (!ok_ || rows.width() != size_.width() || rows.height() < 1 || rowsDone_ + rows.height() > size_.height() ||
        !takes(rows.format())) {
        ok_ = false;
        return false;
    }
    // Opaque R, G, B, X (or A) rows are packed a row at a time while filtering: no converted copy.
    const bool rgbxBytes = rows.format() == QImage::Format_RGBX8888 ||
                           (!alpha_ && (rows.format() == QImage::Format_RGBA8888 ||
                                        rows.format() == QImage::Format_RGBA8888_Premultiplied));
    const QImage pixels =
        rgbxBytes ? rows : rows.convertToFormat(alpha_ ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int bpp = alpha_ ? 4 : 3;
    const bool final = rowsDone_ + rows.height() == size_.height();
    const uchar* carried = carriedRow_.empty() ? nullptr : carriedRow_.data();

    const int threads = std::max(1, QThread::idealThreadCount());
    const int rowsPerStripe = std::max<int>(int((minimumStripeBytes + lineBytes_ - 1) / lineBytes_),
                                            (pixels.height() + threads - 1) / threads);
    std::vector<Stripe> stripes;
    for (int y = 0; y < pixels.height(); y += rowsPerStripe) {
        stripes.push_back(Stripe{.firstRow = y, .endRow = std::min(pixels.height(), y + rowsPerStripe)});
        // The last band's output memory again: fresh memory costs a page fault every 4 KB.
        if (stripes.size() <= spareOutput_.size()) std::swap(stripes.back().deflated, spareOutput_[stripes.size() - 1]);
    }
    // The calling thread helps and takes only free threads: a band written from a pool worker never
    // waits for threads its own pool cannot give.
    WorkerPool::forEach(stripes, [&](Stripe& stripe) {
        encodeStripe(pixels, bpp, final && &stripe == &stripes.back(), carried, carriedTail_, stripe);
    });
    for (const Stripe& stripe : stripes) {
        if (!stripe.ok) {
            ok_ = false;
            return false;
        }
        adler_ =
            adler32_combine(adler_, stripe.adler, z_off_t(qsizetype(stripe.endRow - stripe.firstRow) * lineBytes_));
    }
    // Each stripe's bytes go out as they are, in IDAT chunks of at most 1 MB (readers expect
    // reasonable chunk sizes); the stream's header leads the first, its checksum ends the last.
    constexpr qsizetype idatBytes = 1 << 20;
    const QByteArray check = bigEndian(quint32(adler_));
    for (std::size_t i = 0; i < stripes.size() && ok_; ++i) {
        const QByteArrayView data(stripes[i].deflated);
        for (qsizetype offset = 0; ok_ && (offset < data.size() || offset == 0); offset += idatBytes) {
            const bool closing = final && i + 1 == stripes.size() && offset + idatBytes >= data.size();
            const QByteArrayView head = std::exchange(streamStarted_, true) ? QByteArrayView() : zlibHeader;
            ok_ = writeChunk(out_, "IDAT",
                             {head, data.sliced(offset, std::min(idatBytes, data.size() - offset)),
                              closing ? QByteArrayView(check) : QByteArrayView()});
        }
    }
    spareOutput_.resize(std::max(spareOutput_.size(), stripes.size()));
    for (std::size_t i = 0; i < stripes.size(); ++i) std::swap(stripes[i].deflated, spareOutput_[i]);
    rowsDone_ += pixels.height();
    if (!final) {
        // What the next band's first row and first stripe continue from.
        const Scratch tail = filteredTail(pixels, bpp, pixels.height(), carried);
        carriedTail_ = QByteArray(reinterpret_cast<const char*>(tail.data()), qsizetype(tail.size()));
        std::vector<uchar> buffer(std::size_t(lineBytes_ - 1));
        const uchar* last = fileRow(pixels, pixels.height() - 1, bpp, buffer);
        carriedRow_.assign(last, last + (lineBytes_ - 1));
    }
    return ok_;
}

bool PngBandWriter::finish() {
    if (!ok_ || rowsDone_ != size_.height()) return false;
    ok_ = writeChunk(out_, "IEND", {});
    return ok_;
}
