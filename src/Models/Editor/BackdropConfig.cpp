/*
 * Keeps the style kind, preset id and gradient fields in step while the backdrop's fill changes.
 * Preset and custom gradients share the same live fields, so a custom gradient is copied to
 * savedCustom before a preset overwrites it, and selectStyle can bring it back later.
 */
#include "Models/Editor/BackdropConfig.h"

#include "Models/L10n.h"

#include <tuple>

// A copy sharing the same picture data is equal, while a separately loaded picture with the same
// pixels is not. Presence is compared as well, so the -1 used for "no picture" never has to be
// told apart from a real key.
bool operator==(const BackdropConfig& a, const BackdropConfig& b) {
    const auto imageKey = [](const BackdropConfig& c) {
        return c.backgroundImage ? c.backgroundImage->cacheKey() : -1;
    };
    const auto fields = [](const BackdropConfig& c) {
        return std::tie(c.isEnabled, c.styleKind, c.presetID, c.savedCustom, c.gradientStart, c.gradientEnd,
                        c.gradientAngle, c.solidColor, c.backgroundImageURL, c.padding, c.aspectPreset,
                        c.innerCornerRadius, c.outerCornerRadius, c.shadowStrength);
    };
    return fields(a) == fields(b) && a.backgroundImage.has_value() == b.backgroundImage.has_value() &&
           imageKey(a) == imageKey(b);
}

void BackdropConfig::rememberCustomGradient() {
    // Under any other style the live gradient fields need not hold the custom gradient, so saving
    // them would overwrite the remembered one.
    if (styleKind != BackdropStyleKind::customGradient) return;
    presetID = QStringLiteral("custom");
    savedCustom = BackdropGradientPreset{QStringLiteral("custom"), L10n::text(QStringLiteral("自定义")), gradientStart,
                                         gradientEnd, gradientAngle};
}

void BackdropConfig::applyPreset(const BackdropGradientPreset& preset) {
    // Must come first: it reads the style and gradient fields that the lines below overwrite.
    rememberCustomGradient();
    styleKind = BackdropStyleKind::presetGradient;
    presetID = preset.id;
    gradientStart = preset.start;
    gradientEnd = preset.end;
    gradientAngle = preset.angle;
}

void BackdropConfig::selectStyle(BackdropStyleKind kind) {
    const BackdropStyleKind before = styleKind;
    rememberCustomGradient();
    // An id of "custom" means the last gradient was a custom one, so asking for a preset returns
    // to it: custom, then solid, then presetGradient ends in customGradient with the saved
    // colours.
    if (kind == BackdropStyleKind::presetGradient && savedCustom && presetID == u"custom") {
        if (before != BackdropStyleKind::customGradient) {
            gradientStart = savedCustom->start;
            gradientEnd = savedCustom->end;
            gradientAngle = savedCustom->angle;
        }
        styleKind = BackdropStyleKind::customGradient;
        return;
    }
    styleKind = kind;
}

// The result counts as custom even when a preset was reversed; the angle stays, and presetID and
// savedCustom follow at the next rememberCustomGradient call.
void BackdropConfig::reverseGradient() {
    std::swap(gradientStart, gradientEnd);
    styleKind = BackdropStyleKind::customGradient;
}
