/*
 * Decodes colour JPEGs through libjpeg at a reduced DCT scale, either whole or some rows at a
 * time. Rows::open reads the header, turns away what it does not handle, takes profile and
 * orientation from the saved markers, and starts decompression; Rows::read then moves forward
 * through the scanlines and cannot go back. decode() runs both over one bitmap and fits the result
 * to the exact size. libjpeg errors jump back into `guarded`, which turns them into false.
 */
#include "Platform/Images/JpegScaledReader.h"

#include "Models/ByteReader.h"
#include "Platform/Desktop/HugePageImage.h"
#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/SmoothScaling.h"

#include <QColorSpace>
#include <QSize>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace JpegScaledReader {
namespace {

constexpr int exifMarker = JPEG_APP0 + 1;
constexpr int iccMarker = JPEG_APP0 + 2;
// The longest length a JPEG segment can state, so profile and EXIF segments are kept uncut.
constexpr unsigned int largestMarker = 0xFFFF;
constexpr std::uint16_t orientationTag = 0x0112;
constexpr std::uint16_t shortType = 3;

struct ErrorJump {
    // Must stay first, since giveUp casts libjpeg's manager pointer back to ErrorJump.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void giveUp(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }

// Corrupt-data warnings are not logged: a damaged file still shows what decodes, like Qt's reader.
void stayQuiet(j_common_ptr) {}

// `info.err` points into this same object, so it can be neither copied nor moved; Rows stays
// movable by holding its state through a pointer.
struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorJump errors{};

    Decompressor() {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = giveUp;
        errors.manager.output_message = stayQuiet;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

// Runs libjpeg calls that may jump out on an error. The steps hold nothing with a destructor, so
// the jump skips no clean-up; false when libjpeg gave up.
template <typename Steps>
bool guarded(Decompressor& decompressor, const Steps& steps) {
    // The jump target is valid only while this call is running, so each group of libjpeg calls
    // that can fail needs its own guarded().
    if (setjmp(decompressor.errors.jump) != 0) return false;
    steps();
    return true;
}

// The size that fits `maxEdge` on the longer side, from the stored size (never enlarged).
QSize fittedSize(qint64 width, qint64 height, int maxEdge) {
    const qint64 longEdge = std::max(width, height);
    if (maxEdge >= longEdge) return QSize(int(width), int(height));
    // 4000 × 3000 with a maxEdge of 900 gives 0.225 and so 900 × 675. The lower bound of 1 keeps a
    // very thin picture from rounding to no pixels.
    const double scale = double(maxEdge) / double(longEdge);
    return QSize(std::max(1, int(std::round(double(width) * scale))),
                 std::max(1, int(std::round(double(height) * scale))));
}

// n of the n/8 DCT scale: the smallest that still covers `target` on both sides (Qt's reader
// chooses the same, so the thumbnails look as they did through it).
unsigned int scaleEighths(qint64 width, qint64 height, QSize target) {
    // The side that shrinks less decides, so neither falls short. 4000 × 3000 for 900 × 675
    // shrinks by 4.44; 8 / 4.44 = 1.8 rounds up to 2, and 2/8 gives 1000 × 750, which decode()
    // then scales down.
    const double shrink = std::min(double(width) / target.width(), double(height) / target.height());
    return unsigned(std::clamp(int(std::ceil(8 / shrink)), 1, 8));
}

QColorSpace profileOf(Decompressor& decompressor) {
    JOCTET* data = nullptr;
    unsigned int length = 0;
    if (!guarded(decompressor, [&] { jpeg_read_icc_profile(&decompressor.info, &data, &length); }) || !data) {
        return {};
    }
    const QColorSpace space =
        QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(length)));
    // libjpeg hands over a malloc'ed block that the caller must free; the QByteArray above made
    // its own copy.
    std::free(data);
    return space;
}

int orientationOf(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != exifMarker) continue;
        const QByteArrayView payload(reinterpret_cast<const char*>(marker->data), qsizetype(marker->data_length));
        // APP1 also carries other data, such as XMP, so segments without the EXIF prefix are
        // passed over. The first with it decides, even if its answer is the fallback 1.
        if (payload.startsWith(QByteArrayView("Exif\0\0", 6))) return exifOrientation(payload);
    }
    return 1;
}

}  // namespace

int exifOrientation(QByteArrayView app1) {
    constexpr qint64 tiffStart = 6;
    const ByteReader bytes(app1);
    if (!bytes.matches(0, QByteArrayView("Exif\0\0", 6))) return 1;
    const bool little = bytes.matches(tiffStart, "II");
    if (!little && !bytes.matches(tiffStart, "MM")) return 1;
    const auto u16 = [&](qint64 offset) { return little ? bytes.u16le(offset) : bytes.u16be(offset); };
    const auto u32 = [&](qint64 offset) { return little ? bytes.u32le(offset) : bytes.u32be(offset); };
    const auto firstDirectory = u32(tiffStart + 4);
    if (!firstDirectory) return 1;
    // TIFF offsets count from the byte-order mark, not from the payload's start: a directory
    // offset of 8 means byte 14 here.
    const qint64 directory = tiffStart + *firstDirectory;
    const auto entries = u16(directory);
    if (!entries) return 1;
    for (qint64 i = 0; i < *entries; ++i) {
        // Entries of 12 bytes follow a two-byte count, so a directory at 14 has them at 16, 28 and
        // so on. Within one, the tag is at 0, the type at 2 and the value at 8.
        const qint64 entry = directory + 2 + i * 12;
        const auto tag = u16(entry);
        if (!tag) return 1;
        if (*tag != orientationTag) continue;
        const auto type = u16(entry + 2);
        const auto value = u16(entry + 8);
        if (type != shortType || !value || *value < 1 || *value > 8) return 1;
        return *value;
    }
    return 1;
}

// `bytes` is declared before `decompressor` so that it is destroyed after it: libjpeg reads from
// this memory without copying it.
struct Rows::State {
    QByteArray bytes;
    Decompressor decompressor;
    QSize stored;
    QSize size;
    QColorSpace space;
    int orientation = 1;
};

Rows::Rows(std::unique_ptr<State> state) : state_(std::move(state)) {}
Rows::Rows(Rows&&) noexcept = default;
Rows& Rows::operator=(Rows&&) noexcept = default;
Rows::~Rows() = default;

std::optional<Rows> Rows::open(QByteArray bytes, int maxEdge) {
    if (!bytes.startsWith(QByteArrayView("\xFF\xD8\xFF", 3)) || maxEdge < 1) return std::nullopt;
    auto state = std::make_unique<State>();
    // Moved into place before jpeg_mem_src takes its address, which must hold for as long as rows
    // are read.
    state->bytes = std::move(bytes);
    Decompressor& decompressor = state->decompressor;
    jpeg_decompress_struct& info = decompressor.info;
    const bool headerRead = guarded(decompressor, [&] {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(state->bytes.constData()),
                     static_cast<unsigned long>(state->bytes.size()));
        // Has to come before jpeg_read_header, which otherwise drops these segments.
        jpeg_save_markers(&info, exifMarker, largestMarker);
        jpeg_save_markers(&info, iccMarker, largestMarker);
        jpeg_read_header(&info, TRUE);
    });
    if (!headerRead) return std::nullopt;
    const qint64 width = info.image_width, height = info.image_height;
    // Judged on the stored size, before jpeg_start_decompress allocates its working memory.
    if (!DecoderBudget::allows(width, height)) return std::nullopt;
    // Grey and CMYK pictures are left to Qt's reader (grey is scaled there as grey, which rounds
    // differently from RGBA).
    const bool colour =
        (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB) && info.num_components == 3;
    if (!colour) return std::nullopt;
    // Both come from the header's saved markers.
    state->space = profileOf(decompressor);
    state->orientation = orientationOf(info);

    // Scale and output colour space take effect only if set between reading the header and
    // starting decompression.
    info.scale_num = scaleEighths(width, height, fittedSize(width, height, maxEdge));
    info.scale_denom = 8;
    // libjpeg-turbo fills the fourth byte with 255, so the rows are already valid premultiplied
    // RGBA.
    info.out_color_space = JCS_EXT_RGBA;
    if (!guarded(decompressor, [&] { jpeg_start_decompress(&info); }) || info.output_components != 4) {
        return std::nullopt;
    }
    state->stored = QSize(int(width), int(height));
    state->size = QSize(int(info.output_width), int(info.output_height));
    return Rows(std::move(state));
}

QSize Rows::storedSize() const { return state_->stored; }
QSize Rows::size() const { return state_->size; }
const QColorSpace& Rows::colorSpace() const { return state_->space; }
int Rows::orientation() const { return state_->orientation; }
// The count grows as rows are decoded, so the answer is final only after the last read().
bool Rows::damaged() const { return state_->decompressor.errors.manager.num_warnings > 0; }

bool Rows::read(uchar* first, qsizetype stride, int count) {
    jpeg_decompress_struct& info = state_->decompressor.info;
    // With 740 of 750 rows done, a request for 16 becomes 10; after the last row it becomes 0 and
    // read() succeeds without writing.
    count = std::min<int>(count, int(info.output_height - info.output_scanline));
    const int start = int(info.output_scanline);
    const bool decoded = guarded(state_->decompressor, [&] {
        std::array<JSAMPROW, 16> rows{};
        // libjpeg may return fewer rows than asked, so the position is taken anew from
        // output_scanline on each pass.
        while (int(info.output_scanline) - start < count) {
            const int done = int(info.output_scanline) - start;
            const int step = std::min<int>(int(rows.size()), count - done);
            for (int row = 0; row < step; ++row) rows[std::size_t(row)] = first + qsizetype(done + row) * stride;
            // No progress means the data ran out; libjpeg has filled in what is missing.
            if (jpeg_read_scanlines(&info, rows.data(), JDIMENSION(step)) == 0) break;
        }
    });
    return decoded;
}

std::optional<Scaled> decode(const QByteArray& bytes, int maxEdge) {
    std::optional<Rows> rows = Rows::open(bytes, maxEdge);
    if (!rows) return std::nullopt;
    QImage image = makeHugePageImage(rows->size(), QImage::Format_RGBA8888_Premultiplied);
    // Asks for all rows at once; if libjpeg gives up midway, the partly filled bitmap is dropped.
    if (image.isNull() || !rows->read(image.bits(), image.bytesPerLine(), image.height())) return std::nullopt;
    if (rows->colorSpace().isValid()) image.setColorSpace(rows->colorSpace());
    const QSize target = fittedSize(rows->storedSize().width(), rows->storedSize().height(), maxEdge);
    if (image.size() != target) image = SmoothScaling::scaled(image, target);
    return Scaled{std::move(image), rows->orientation(), rows->damaged()};
}

}  // namespace JpegScaledReader
