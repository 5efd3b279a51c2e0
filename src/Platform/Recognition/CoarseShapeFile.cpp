/*
 * Saves coarse shapes to a binary file and loads them back. Writing packs the shapes into one
 * payload and stores it after the magic, format, key and count, with the payload's SHA-256 last;
 * reading takes the fields in that same order and gives shapes only when every check passes. Both
 * directions set the same stream version, so a change to the layout must be made on both sides.
 */
#include "Platform/Recognition/CoarseShapeFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace CoarseShapeFile {
namespace {

constexpr quint32 magic = 0x4B435346;  // "KCSF"
constexpr quint32 format = 1;

// The shapes as bytes: a density never leaves 0–255.
QByteArray payloadOf(const std::vector<CoarseShape>& shapes) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    for (const CoarseShape& shape : shapes) {
        // A byte for each density and eight for the aspect: 64 squares make 72 bytes a shape.
        for (const int d : shape.density) out << quint8(d);
        out << shape.aspect;
    }
    return payload;
}

QByteArray digestOf(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

}  // namespace

std::optional<std::vector<CoarseShape>> read(const QString& path, const QByteArray& key, qsizetype count) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 fileMagic = 0, fileFormat = 0;
    qint64 fileCount = 0;
    QByteArray fileKey, payload, digest;
    in >> fileMagic >> fileFormat >> fileKey >> fileCount >> payload >> digest;
    if (in.status() != QDataStream::Ok || !in.atEnd() || fileMagic != magic || fileFormat != format || fileKey != key ||
        fileCount != count || digest != digestOf(payload)) {
        return std::nullopt;
    }
    std::vector<CoarseShape> shapes(static_cast<size_t>(count));
    QDataStream values(payload);
    values.setVersion(QDataStream::Qt_6_0);
    for (CoarseShape& shape : shapes) {
        for (int& d : shape.density) {
            quint8 v = 0;
            values >> v;
            d = v;
        }
        values >> shape.aspect;
    }
    // The digest tells that the payload is as written, not that it holds `count` shapes: for 2
    // shapes only 144 bytes pass, fewer failing the status and more leaving a rest.
    if (values.status() != QDataStream::Ok || !values.atEnd()) return std::nullopt;
    return shapes;
}

bool write(const QString& path, const QByteArray& key, const std::vector<CoarseShape>& shapes) {
    // The cast to quint8 would wrap 256 to 0 and the digest would still match, so such shapes are
    // refused before the disk is touched.
    const bool bytes = std::ranges::all_of(shapes, [](const CoarseShape& s) {
        return std::ranges::all_of(s.density, [](int d) { return d >= 0 && d <= 255; });
    });
    if (!bytes || !QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    const QByteArray payload = payloadOf(shapes);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    out << magic << format << key << qint64(shapes.size()) << payload << digestOf(payload);
    // Without the commit QSaveFile discards its temporary file and the former one stays.
    return out.status() == QDataStream::Ok && file.commit();
}

}  // namespace CoarseShapeFile
