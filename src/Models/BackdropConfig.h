/*
 * Describes a backdrop as plain values: a style, the settings for every style side by side, and
 * the canvas's shape, padding, corners and shadow. All settings are kept whichever style is
 * chosen, so switching to a solid colour loses neither gradient nor picture. The gradient members
 * should be changed through the methods below when the style or preset changes, because those also
 * keep the preset id and the saved custom gradient in step.
 */
#pragma once

#include "Models/EnumTraits.h"
#include "Models/RGBAColor.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

enum class BackdropStyleKind { presetGradient, customGradient, solid, image };

template <>
struct EnumTraits<BackdropStyleKind> {
    static constexpr std::array cases{
        std::pair{BackdropStyleKind::presetGradient, "预设渐变"},
        std::pair{BackdropStyleKind::customGradient, "自定义渐变"},
        std::pair{BackdropStyleKind::solid, "纯色"},
        std::pair{BackdropStyleKind::image, "图片"},
    };
};

enum class BackdropAspectPreset { automatic, ratio16x9, ratio4x3, square, ratio3x2 };

template <>
struct EnumTraits<BackdropAspectPreset> {
    static constexpr std::array cases{
        std::pair{BackdropAspectPreset::automatic, "自动"}, std::pair{BackdropAspectPreset::ratio16x9, "16:9"},
        std::pair{BackdropAspectPreset::ratio4x3, "4:3"},   std::pair{BackdropAspectPreset::square, "1:1"},
        std::pair{BackdropAspectPreset::ratio3x2, "3:2"},
    };
};

namespace BackdropAspectPresets {
// Width ÷ height the canvas is widened to; none for automatic.
std::optional<double> ratio(BackdropAspectPreset preset);
}

// Serves both for the built-in gradients and for the user's saved one, which has the id "custom".
struct BackdropGradientPreset {
    QString id;
    QString name;  // localised
    RGBAColor start;
    RGBAColor end;
    double angle = 135;

    friend bool operator==(const BackdropGradientPreset&, const BackdropGradientPreset&) = default;

    // The ten built-in gradients, built once with localised names.
    static const std::vector<BackdropGradientPreset>& all();
};

// The decorative background an image can be placed on.
struct BackdropConfig {
    bool isEnabled = false;
    BackdropStyleKind styleKind = BackdropStyleKind::presetGradient;
    // Must name the first entry of `all()`, since the default colours below are taken from that
    // entry; the default angle of 135 matches it as well.
    QString presetID = QStringLiteral("ocean");
    // Empty until a custom gradient has been left for another style or preset; applying a preset
    // does not clear it.
    std::optional<BackdropGradientPreset> savedCustom;
    RGBAColor gradientStart = BackdropGradientPreset::all().front().start;
    RGBAColor gradientEnd = BackdropGradientPreset::all().front().end;
    double gradientAngle = 135;
    RGBAColor solidColor{0.14, 0.17, 0.24, 1};
    std::optional<QUrl> backgroundImageURL;
    std::optional<QImage> backgroundImage;
    double padding = 64;
    BackdropAspectPreset aspectPreset = BackdropAspectPreset::automatic;
    double innerCornerRadius = 14;
    double outerCornerRadius = 0;
    double shadowStrength = 0.55;

    // Pictures compare by identity, never by pixels.
    friend bool operator==(const BackdropConfig& a, const BackdropConfig& b);

    // Does nothing unless the current style is `customGradient`.
    void rememberCustomGradient();
    void applyPreset(const BackdropGradientPreset& preset);
    // The resulting style can differ from `kind`: asking for `presetGradient` may bring back the
    // custom gradient.
    void selectStyle(BackdropStyleKind kind);
    void reverseGradient();
};
