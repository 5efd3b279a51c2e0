#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include <QColorSpace>
#include <QSize>

#include <memory>
#include <optional>

// JPEGs straight from libjpeg-turbo, thumbnails and whole pictures: the picture is decoded at the
// smallest DCT scale (n/8) that still covers the asked size, written directly in the program's bitmap format
// (premultiplied RGBA; a JPEG is opaque, so nothing needs premultiplying) and then fitted. Saves
// the Qt reader's second header parse, its RGB → RGB32 pass and the later format conversion.
namespace JpegScaledReader {

struct Scaled {
    QImage image;         // as stored (orientation not applied), tagged with the file's ICC profile
    int orientation = 1;  // the EXIF orientation, 1…8
    // libjpeg warned about the data (cut short, corrupt segments): what decodes is shown, the rest
    // filled in.
    bool damaged = false;
};

// The picture fitted to `maxEdge` on its longer side (never enlarged; a maxEdge at least the longer
// side decodes every pixel as stored). None for bytes that are no JPEG of YCbCr or RGB samples
// (grey and CMYK are left to Qt's reader), a declared size past DecoderBudget, or data libjpeg
// gives up on.
std::optional<Scaled> decode(const QByteArray& bytes, int maxEdge);

// The same decoding a few rows at a time, top first, for a picture that is only ever needed a band
// at a time: the rows at the DCT scale (no further fitting), as stored, in the bitmap format.
class Rows {
public:
    // None where decode() gives none.
    static std::optional<Rows> open(QByteArray bytes, int maxEdge);
    Rows(Rows&&) noexcept;
    Rows& operator=(Rows&&) noexcept;
    ~Rows();

    QSize storedSize() const;
    // The size of the rows handed out.
    QSize size() const;
    // The file's profile; invalid when it has none.
    const QColorSpace& colorSpace() const;
    int orientation() const;
    bool damaged() const;
    // The next `count` rows (fewer past the last) written `stride` bytes apart from `first`. False
    // when libjpeg gave up; a file cut short is filled in and read on.
    bool read(uchar* first, qsizetype stride, int count);

    struct State;

private:
    explicit Rows(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The orientation in an APP1 EXIF payload ("Exif\0\0" and a TIFF structure); 1 when it holds none
// or an invalid one.
int exifOrientation(QByteArrayView app1);

}  // namespace JpegScaledReader
