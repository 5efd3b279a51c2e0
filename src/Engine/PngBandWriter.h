#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <vector>

class QIODevice;

// A PNG file written a band of rows at a time, top first, for pictures too large to hold whole:
// each band is filtered and compressed as it comes, spread over every core, and the file is one
// ordinary zlib stream in the chunks Qt's writer produces (colour profile, resolution, texts).
class PngBandWriter {
public:
    // The rows formats write() takes: 8-bit colour, 32 or 24 bits a pixel.
    static bool takes(QImage::Format format);

    // Writes the header at once. `alpha`: RGBA, else RGB (the rows' alpha is dropped). `metadata`
    // gives the profile, resolution and texts.
    PngBandWriter(QIODevice& out, QSize size, bool alpha, const QImage& metadata);

    // The next rows, as wide as the picture; false once anything failed.
    bool write(const QImage& rows);
    // After the last row: closes the stream. False unless every row was written.
    bool finish();

private:
    QIODevice& out_;
    QSize size_;
    bool alpha_;
    qsizetype lineBytes_;
    bool ok_ = false;
    int rowsDone_ = 0;
    bool streamStarted_ = false;
    unsigned long adler_ = 0;
    // The last row written, as the file stores it, and the filtered end of the rows written.
    std::vector<uchar> carriedRow_;
    QByteArray carriedTail_;
    // The stripes' compressed bytes of the last band, whose memory the next band reuses.
    std::vector<QByteArray> spareOutput_;
};
