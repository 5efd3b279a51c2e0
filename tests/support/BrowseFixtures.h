#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <fcntl.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// Files for the browser's tests: pictures with set modification times, EXIF written with exiv2,
// and animated GIFs built by hand (Qt writes no GIF).
namespace BrowseFixtures {

inline QString write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    return path;
}

inline QString writeImage(const QString& path, int width, int height, const char* format = "PNG",
                          QColor colour = Qt::red) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, format);
    return path;
}

// Seconds since the Unix epoch.
inline void setModified(const QString& path, qint64 seconds, long nanoseconds = 0) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// Writes EXIF entries ("Exif.Image.Make" → "Apple") into a JPEG, PNG or TIFF file.
inline void writeExif(const QString& path, const std::map<std::string, std::string>& texts,
                      const std::map<std::string, Exiv2::Rational>& rationals = {},
                      const std::map<std::string, std::vector<uint16_t>>& shorts = {}) {
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    for (const auto& [key, value] : texts) exif[key] = value;
    for (const auto& [key, value] : rationals) {
        Exiv2::URationalValue rational;
        rational.value_.push_back({uint32_t(value.first), uint32_t(value.second)});
        exif[key] = rational;
    }
    for (const auto& [key, values] : shorts) {
        Exiv2::UShortValue list;
        for (const uint16_t v : values) list.value_.push_back(v);
        exif[key] = list;
    }
    image->writeMetadata();
}

// A GIF of 2×2 frames, one per entry; a delay in centiseconds, or none for a frame without a
// graphic control extension. Colour index i % 2 fills frame i.
inline QByteArray animatedGif(const std::vector<std::optional<int>>& delays, int width = 2, int height = 2) {
    QByteArray out("GIF89a");
    const auto le16 = [&](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    le16(width);
    le16(height);
    out.append(char(0x80));  // global table of 2 colours
    out.append(char(0));
    out.append(char(0));
    out.append(QByteArray("\xff\x00\x00\x00\x00\xff", 6));  // red, blue
    // Loop forever.
    out.append(QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
    for (std::size_t i = 0; i < delays.size(); ++i) {
        if (delays[i]) {
            out.append(QByteArray("\x21\xf9\x04\x00", 4));
            le16(*delays[i]);
            out.append(char(0));
            out.append(char(0));
        }
        out.append(char(0x2c));
        le16(0);
        le16(0);
        le16(width);
        le16(height);
        out.append(char(0));
        // LZW with 3-bit codes kept by a clear code before every second literal.
        std::vector<int> codes;
        const int pixels = width * height;
        for (int p = 0; p < pixels; ++p) {
            if (p % 2 == 0) codes.push_back(4);
            codes.push_back(int(i % 2));
        }
        codes.push_back(5);
        QByteArray data;
        uint32_t buffer = 0;
        int bits = 0;
        for (const int code : codes) {
            buffer |= uint32_t(code) << bits;
            bits += 3;
            while (bits >= 8) {
                data.append(char(buffer & 0xff));
                buffer >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0) data.append(char(buffer & 0xff));
        out.append(char(2));  // minimum code size
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3b));
    return out;
}

}  // namespace BrowseFixtures
