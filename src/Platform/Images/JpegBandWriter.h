#pragma once

#include <QImage>
#include <QSize>

#include <memory>

class QIODevice;

// A baseline JPEG file written a band of rows at a time, top first, through libjpeg's scanline
// interface, for pictures too large to hold whole. The file is what Qt's writer makes of the
// whole picture: JFIF resolution, colour profile, the same quality tables and sampling.
class JpegBandWriter {
public:
    // `quality` 1…100; `metadata` gives the resolution and the colour profile.
    JpegBandWriter(QIODevice& out, QSize size, int quality, const QImage& metadata);
    ~JpegBandWriter();
    JpegBandWriter(const JpegBandWriter&) = delete;
    JpegBandWriter& operator=(const JpegBandWriter&) = delete;

    // The next rows, as wide as the picture; their alpha is ignored. False once anything failed.
    bool write(const QImage& rows);
    // After the last row: ends the file. False unless every row was written.
    bool finish();

    // libjpeg's state, apart so this header needs none of it.
    struct Codec;

private:
    std::unique_ptr<Codec> codec_;
};
