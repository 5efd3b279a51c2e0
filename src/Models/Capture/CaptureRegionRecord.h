#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QRectF>

#include <cstdint>
#include <optional>

// The last selected capture area: a display and a rectangle in unit coordinates of that display's
// image (fractions of width and height, y measured down from the top edge).
struct CaptureRegionRecord {
    std::uint32_t displayID = 0;
    QRectF normalizedRect;

    // Exact comparison (QRectF's own == is fuzzy).
    friend bool operator==(const CaptureRegionRecord& a, const CaptureRegionRecord& b) {
        return a.displayID == b.displayID && a.normalizedRect.x() == b.normalizedRect.x() &&
               a.normalizedRect.y() == b.normalizedRect.y() && a.normalizedRect.width() == b.normalizedRect.width() &&
               a.normalizedRect.height() == b.normalizedRect.height();
    }

    // {"displayID": 1, "normalizedRect": [[x, y], [width, height]]}; both members required.
    QJsonObject toJson() const;
    static std::optional<CaptureRegionRecord> fromJson(const QJsonObject& json);
    static std::optional<CaptureRegionRecord> fromJsonData(const QByteArray& data);
};
