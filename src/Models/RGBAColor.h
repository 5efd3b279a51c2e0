#pragma once

#include <QColor>
#include <QJsonObject>

#include <optional>

// One sRGB colour. Components are meant to lie in 0…1 but are never clamped: whatever is stored is
// passed on unchanged (QColor::fromRgbF keeps out-of-range floats in its extended form).
struct RGBAColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    friend bool operator==(const RGBAColor&, const RGBAColor&) = default;

    static constexpr RGBAColor white() { return {1, 1, 1, 1}; }
    static constexpr RGBAColor black() { return {0, 0, 0, 1}; }
    static constexpr RGBAColor transparent() { return {0, 0, 0, 0}; }
    static constexpr RGBAColor lightGray() { return {0.94, 0.94, 0.95, 1}; }
    static constexpr RGBAColor darkGray() { return {0.14, 0.14, 0.16, 1}; }

    QColor toQColor() const;
    static RGBAColor fromQColor(const QColor& color);

    // A keyed record "red", "green", "blue", "alpha"; decoding needs all four and ignores other keys.
    QJsonObject toJson() const;
    static std::optional<RGBAColor> fromJson(const QJsonObject& object);
};

size_t qHash(const RGBAColor& color, size_t seed = 0);
