/*
 * Converts a capture region record to and from JSON, nesting the rectangle as an origin pair and a
 * size pair. The byte reader parses the data and hands the object to the object reader, which
 * rebuilds the record that the writer laid out. Reading is all or nothing: a missing or malformed
 * part yields no record rather than a partly filled one.
 */
#include "Models/Capture/CaptureRegionRecord.h"

#include "Models/JsonNumbers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// One [a, b] pair of numbers; further elements are ignored.
std::optional<std::pair<double, double>> numberPair(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    const QJsonArray array = value.toArray();
    if (array.size() < 2) return std::nullopt;
    const auto first = JsonNumbers::toDouble(array.at(0));
    const auto second = JsonNumbers::toDouble(array.at(1));
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

}  // namespace

QJsonObject CaptureRegionRecord::toJson() const {
    const QRectF& r = normalizedRect;
    return QJsonObject{
        {QStringLiteral("displayID"), qint64(displayID)},
        {QStringLiteral("normalizedRect"), QJsonArray{QJsonArray{r.x(), r.y()}, QJsonArray{r.width(), r.height()}}},
    };
}

std::optional<CaptureRegionRecord> CaptureRegionRecord::fromJson(const QJsonObject& json) {
    const auto display = JsonNumbers::toUInt32(json.value(QStringLiteral("displayID")));
    const QJsonValue rect = json.value(QStringLiteral("normalizedRect"));
    // Arrays longer than two are accepted, so [[0.1, 0.2], [0.5, 0.4], 7] still reads as x 0.1, y
    // 0.2, width 0.5, height 0.4.
    if (!display || !rect.isArray() || rect.toArray().size() < 2) return std::nullopt;
    const auto origin = numberPair(rect.toArray().at(0));
    const auto size = numberPair(rect.toArray().at(1));
    if (!origin || !size) return std::nullopt;
    return CaptureRegionRecord{*display, QRectF(origin->first, origin->second, size->first, size->second)};
}

std::optional<CaptureRegionRecord> CaptureRegionRecord::fromJsonData(const QByteArray& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Valid JSON with an array at the top is refused too, because the record is read by member
    // name.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return fromJson(document.object());
}
