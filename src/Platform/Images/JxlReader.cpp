/*
 * Recognises JPEG XL data and turns it into a QImage or a small header record through libjxl's
 * event-driven decoder. Both decode and readHeader subscribe to the events they want, hand over
 * the whole byte array, close the input and then let JxlDecoderProcessInput report how far it got.
 * Full decoding builds its result across successive events: the basic info creates the image, the
 * colour event fetches a profile, and the pixels land directly in the image's memory. Failure at a
 * required step yields nullopt, never a partial picture.
 */
#include "Platform/Images/JxlReader.h"

#include "Platform/Images/DecoderBudget.h"

#include <QColorSpace>
#include <QThread>

#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>

#include <limits>
#include <memory>

namespace JxlReader {
namespace {

struct DecoderDeleter {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};
struct RunnerDeleter {
    void operator()(void* runner) const { JxlThreadParallelRunnerDestroy(runner); }
};

}  // namespace

bool looksLikeJxl(const QByteArray& bytes) {
    const JxlSignature signature =
        JxlSignatureCheck(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

std::optional<QImage> decode(const QByteArray& bytes) {
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
    // The thread count is raised to at least 1, so a non-positive answer from Qt cannot turn into
    // a huge size_t.
    const std::unique_ptr<void, RunnerDeleter> runner(
        JxlThreadParallelRunnerCreate(nullptr, size_t(std::max(1, QThread::idealThreadCount()))));
    if (!decoder || !runner) return std::nullopt;
    if (JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetParallelRunner(decoder.get(), JxlThreadParallelRunner, runner.get()) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())) !=
            JXL_DEC_SUCCESS) {
        return std::nullopt;
    }
    // No more bytes will follow, so truncated data ends in the default branch below instead of a
    // wait for input.
    JxlDecoderCloseInput(decoder.get());

    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QImage image;
    QColorSpace colorSpace;
    for (;;) {
        switch (JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info;
            if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS) return std::nullopt;
            // Checked before the QImage is allocated, so an oversized header costs no pixel
            // memory.
            if (!DecoderBudget::allows(info.xsize, info.ysize)) return std::nullopt;
            // The decoder hands out straight alpha unless the file says otherwise.
            image = QImage(int(info.xsize), int(info.ysize),
                           info.alpha_premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888);
            if (image.isNull()) return std::nullopt;
            break;
        }
        case JXL_DEC_COLOR_ENCODING: {
            size_t size = 0;
            // A profile that cannot be fetched is not fatal: colorSpace stays invalid and the
            // image is returned untagged.
            if (JxlDecoderGetICCProfileSize(decoder.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA, &size) ==
                    JXL_DEC_SUCCESS &&
                size > 0) {
                QByteArray profile(qsizetype(size), Qt::Uninitialized);
                if (JxlDecoderGetColorAsICCProfile(decoder.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA,
                                                   reinterpret_cast<uint8_t*>(profile.data()),
                                                   size) == JXL_DEC_SUCCESS) {
                    colorSpace = QColorSpace::fromIccProfile(profile);
                }
            }
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            size_t needed = 0;
            // The decoder writes tightly packed RGBA, so its size and the QImage's must agree
            // exactly: 3 × 2 pixels need 12 bytes a row and 24 in total. A null image means no
            // basic info came first.
            if (image.isNull() || JxlDecoderImageOutBufferSize(decoder.get(), &format, &needed) != JXL_DEC_SUCCESS ||
                needed != size_t(image.sizeInBytes()) || image.bytesPerLine() != image.width() * 4) {
                return std::nullopt;
            }
            // The decoder keeps this pointer and fills it during later calls, so the image must
            // not be replaced or detached before JXL_DEC_FULL_IMAGE.
            if (JxlDecoderSetImageOutBuffer(decoder.get(), &format, image.bits(), needed) != JXL_DEC_SUCCESS) {
                return std::nullopt;
            }
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            // The first frame is the picture; later frames of an animation are ignored.
            if (colorSpace.isValid()) image.setColorSpace(colorSpace);
            return image;
        default: return std::nullopt;
        }
    }
}

std::optional<Header> readHeader(const QByteArray& bytes) {
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
    if (!decoder || JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())) !=
            JXL_DEC_SUCCESS) {
        return std::nullopt;
    }
    JxlDecoderCloseInput(decoder.get());
    JxlBasicInfo info;
    // With only basic info subscribed, one call either stops there or fails. The upper bounds keep
    // the unsigned 32-bit sizes within QSize's int.
    if (JxlDecoderProcessInput(decoder.get()) != JXL_DEC_BASIC_INFO ||
        JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS || info.xsize < 1 || info.ysize < 1 ||
        info.xsize > uint32_t(std::numeric_limits<int>::max()) ||
        info.ysize > uint32_t(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    // Values outside 1 to 8 fall back to 1: 6 stays 6, 0 or 9 becomes 1.
    const int orientation = int(info.orientation);
    return Header{QSize(int(info.xsize), int(info.ysize)), orientation >= 1 && orientation <= 8 ? orientation : 1,
                  info.alpha_bits > 0, int(info.bits_per_sample)};
}

}  // namespace JxlReader
