/*
 * Feeds bands of rows to a libjpeg compressor and passes its output through a 64 KiB buffer to a
 * QIODevice. The constructor only prepares state; the first write() starts compression, because
 * the input layout comes from that band's format, and finish() flushes the tail. Errors arrive two
 * ways: libjpeg's jump back into writeRows or finishFile, and a flag raised when the device takes
 * too few bytes. Both end up in `ok`, which never turns true again once false.
 */
#include "Platform/Images/JpegBandWriter.h"

#include <QColorSpace>
#include <QIODevice>
#include <QSysInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <jpeglib.h>

// libjpeg keeps pointers from `info` to the two managers inside this struct, so it must stay at
// one address while the compressor lives.
struct JpegBandWriter::Codec {
    jpeg_compress_struct info{};
    struct Errors {
        // Must stay the first member: `failed` casts libjpeg's manager pointer back to the
        // enclosing struct. The same holds for the manager in Destination.
        jpeg_error_mgr manager{};
        std::jmp_buf jump{};
    } errors;
    struct Destination {
        jpeg_destination_mgr manager{};
        QIODevice* out = nullptr;
        std::array<JOCTET, 64 * 1024> buffer{};
        bool failed = false;
    } destination;
    int quality = 75;
    QByteArray icc;
    UINT8 densityUnit = 0;
    UINT16 xDensity = 1;
    UINT16 yDensity = 1;
    int rowsDone = 0;
    bool ok = true;
    bool started = false;
    std::vector<JSAMPROW> rowPointers;
};

namespace {

using Codec = JpegBandWriter::Codec;

// libjpeg requires that its error_exit does not return, and its default one ends the process. This
// returns control to the setjmp armed last.
[[noreturn]] void failed(j_common_ptr info) {
    auto* errors = reinterpret_cast<Codec::Errors*>(info->err);
    std::longjmp(errors->jump, 1);
}

void quiet(j_common_ptr, int) {}
void quietMessage(j_common_ptr) {}

void startDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<Codec::Destination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer.data();
    destination->manager.free_in_buffer = destination->buffer.size();
}

// A short write is only remembered here, so libjpeg carries on compressing; write() and finish()
// look at the flag once the libjpeg calls are over.
void writeOut(Codec::Destination& destination, qint64 size) {
    if (size > 0 && destination.out->write(reinterpret_cast<const char*>(destination.buffer.data()), size) != size) {
        destination.failed = true;
    }
}

// libjpeg expects the whole buffer to be written here, whatever free_in_buffer says. TRUE tells it
// that there is room again.
boolean emptyBuffer(j_compress_ptr info) {
    auto* destination = reinterpret_cast<Codec::Destination*>(info->dest);
    writeOut(*destination, qint64(destination->buffer.size()));
    startDestination(info);
    return TRUE;
}

void endDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<Codec::Destination*>(info->dest);
    writeOut(*destination, qint64(destination->buffer.size() - destination->manager.free_in_buffer));
}

// libjpeg-turbo reads these layouts itself: no converted copy of the rows.
std::optional<J_COLOR_SPACE> inputSpace(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied: return JCS_EXT_RGBX;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    case QImage::Format_RGB888: return JCS_RGB;
    default: return std::nullopt;
    }
}

// As Qt's writer chooses it: dots per inch unless dots per centimetre come out rounder.
void setDensity(Codec& codec, const QImage& metadata) {
    const double x = metadata.dotsPerMeterX();
    const double y = metadata.dotsPerMeterY();
    // Both errors are summed over the two axes and put on the per-inch scale. 11811 dots per metre
    // is 299.9994 per inch but 118.11 per centimetre, so inches win; 2000 is 50.8 per inch but
    // exactly 20 per centimetre, so centimetres win, as they do on a tie.
    const double offInches =
        std::abs(x * 2.54 / 100 - std::round(x * 2.54 / 100)) + std::abs(y * 2.54 / 100 - std::round(y * 2.54 / 100));
    const double offCentimetres =
        (std::abs(x / 100 - std::round(x / 100)) + std::abs(y / 100 - std::round(y / 100))) * 2.54;
    if (offInches < offCentimetres) {
        codec.densityUnit = 1;
        codec.xDensity = UINT16(std::lround(x * 2.54 / 100));
        codec.yDensity = UINT16(std::lround(y * 2.54 / 100));
    } else {
        codec.densityUnit = 2;
        codec.xDensity = UINT16((metadata.dotsPerMeterX() + 50) / 100);
        codec.yDensity = UINT16((metadata.dotsPerMeterY() + 50) / 100);
    }
}

// The libjpeg calls, apart so that a failure's jump skips no C++ object.
bool writeRows(Codec& codec, J_COLOR_SPACE space, int count) {
    if (setjmp(codec.errors.jump)) return false;
    if (!codec.started) {
        // The order matters: jpeg_set_defaults reads in_color_space and resets density and
        // quality, so those follow it, and the profile's markers must come after
        // jpeg_start_compress but before the first row.
        codec.info.in_color_space = space;
        codec.info.input_components = space == JCS_RGB ? 3 : 4;
        jpeg_set_defaults(&codec.info);
        codec.info.density_unit = codec.densityUnit;
        codec.info.X_density = codec.xDensity;
        codec.info.Y_density = codec.yDensity;
        jpeg_set_quality(&codec.info, codec.quality, TRUE);
        codec.started = true;
        jpeg_start_compress(&codec.info, TRUE);
        if (!codec.icc.isEmpty()) {
            jpeg_write_icc_profile(&codec.info, reinterpret_cast<const JOCTET*>(codec.icc.constData()),
                                   unsigned(codec.icc.size()));
        }
    } else if (codec.info.in_color_space != space) {
        // The layout is fixed once compression starts, so a later band in another one fails the
        // whole file.
        return false;
    }
    for (int written = 0; written < count;) {
        const JDIMENSION done =
            jpeg_write_scanlines(&codec.info, codec.rowPointers.data() + written, JDIMENSION(count - written));
        // No progress would otherwise repeat this loop forever.
        if (done == 0) return false;
        written += int(done);
    }
    return true;
}

bool finishFile(Codec& codec) {
    if (setjmp(codec.errors.jump)) return false;
    jpeg_finish_compress(&codec.info);
    return true;
}

}  // namespace

JpegBandWriter::JpegBandWriter(QIODevice& out, QSize size, int quality, const QImage& metadata)
    : codec_(std::make_unique<Codec>()) {
    Codec& codec = *codec_;
    codec.info.err = jpeg_std_error(&codec.errors.manager);
    codec.errors.manager.error_exit = failed;
    codec.errors.manager.emit_message = quiet;
    codec.errors.manager.output_message = quietMessage;
    // Clears the struct apart from `err`, so the error manager is attached before it and the
    // destination and dimensions after it. `out` is kept as a pointer and must outlive the
    // writing.
    jpeg_create_compress(&codec.info);
    codec.destination.out = &out;
    codec.destination.manager.init_destination = startDestination;
    codec.destination.manager.empty_output_buffer = emptyBuffer;
    codec.destination.manager.term_destination = endDestination;
    codec.info.dest = &codec.destination.manager;
    codec.info.image_width = JDIMENSION(std::max(size.width(), 0));
    codec.info.image_height = JDIMENSION(std::max(size.height(), 0));
    codec.quality = std::clamp(quality, 1, 100);
    codec.icc = metadata.colorSpace().isValid() ? metadata.colorSpace().iccProfile() : QByteArray();
    setDensity(codec, metadata);
    // An unusable size is not reported here; it makes the first write() return false.
    codec.ok = size.width() > 0 && size.height() > 0 && size.width() <= JPEG_MAX_DIMENSION &&
               size.height() <= JPEG_MAX_DIMENSION;
}

JpegBandWriter::~JpegBandWriter() { jpeg_destroy_compress(&codec_->info); }

bool JpegBandWriter::write(const QImage& rows) {
    Codec& codec = *codec_;
    // A band that does not fit spoils the writer for good: with 90 of 100 rows done, 11 more are
    // refused whole, not cut to 10.
    if (!codec.ok || rows.width() != int(codec.info.image_width) || rows.height() < 1 ||
        codec.rowsDone + rows.height() > int(codec.info.image_height)) {
        codec.ok = false;
        return false;
    }
    const std::optional<J_COLOR_SPACE> space = inputSpace(rows.format());
    // `pixels` must live until writeRows returns, because the row pointers lead straight into its
    // memory.
    const QImage pixels = space ? rows : rows.convertToFormat(QImage::Format_RGB888);
    codec.rowPointers.resize(std::size_t(pixels.height()));
    for (int y = 0; y < pixels.height(); ++y)
        codec.rowPointers[std::size_t(y)] = const_cast<uchar*>(pixels.constScanLine(y));
    codec.ok = writeRows(codec, space.value_or(JCS_RGB), pixels.height()) && !codec.destination.failed;
    codec.rowsDone += pixels.height();
    return codec.ok;
}

bool JpegBandWriter::finish() {
    Codec& codec = *codec_;
    // Coming here too early leaves `ok` alone, so the missing rows can still be written and
    // finish() called again.
    if (!codec.ok || codec.rowsDone != int(codec.info.image_height)) return false;
    codec.ok = finishFile(codec) && !codec.destination.failed;
    return codec.ok;
}
