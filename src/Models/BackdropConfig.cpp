/*
 * Holds the built-in gradients and the rules for moving between backdrop styles. The gradient
 * fields always hold the colours in use, whether they came from a preset or were customised.
 * Before a style or preset change, `rememberCustomGradient` copies a custom gradient into
 * `savedCustom`, so that `selectStyle` can bring it back later. The preset id "custom" marks that
 * the saved gradient, not a built-in one, was the last in use.
 */
#include "Models/BackdropConfig.h"

#include "Models/L10n.h"

#include <tuple>

namespace BackdropAspectPresets {

std::optional<double> ratio(BackdropAspectPreset preset) {
    switch (preset) {
    case BackdropAspectPreset::automatic: return std::nullopt;
    case BackdropAspectPreset::ratio16x9: return 16.0 / 9.0;
    case BackdropAspectPreset::ratio4x3: return 4.0 / 3.0;
    case BackdropAspectPreset::square: return 1.0;
    case BackdropAspectPreset::ratio3x2: return 1.5;
    }
    return std::nullopt;
}

}  // namespace BackdropAspectPresets

const std::vector<BackdropGradientPreset>& BackdropGradientPreset::all() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The names keep the language in effect at that call.
    static const std::vector<BackdropGradientPreset> presets = [] {
        struct Row {
            const char* id;
            const char* name;
            RGBAColor start;
            RGBAColor end;
            double angle;
        };
        const Row rows[] = {
            {"ocean", "海湾蓝", {0.16, 0.48, 0.96, 1}, {0.44, 0.24, 0.92, 1}, 135},
            {"sunset", "晚霞橘", {0.99, 0.46, 0.36, 1}, {0.85, 0.22, 0.56, 1}, 135},
            {"mint", "青柠绿", {0.12, 0.78, 0.66, 1}, {0.16, 0.52, 0.88, 1}, 135},
            {"aurora", "极光紫", {0.46, 0.28, 0.94, 1}, {0.14, 0.72, 0.86, 1}, 120},
            {"peach", "蜜桃粉", {1.0, 0.72, 0.6, 1}, {0.94, 0.4, 0.64, 1}, 135},
            {"amber", "琥珀金", {0.98, 0.76, 0.26, 1}, {0.95, 0.38, 0.26, 1}, 135},
            {"slate", "深空灰", {0.18, 0.22, 0.3, 1}, {0.08, 0.1, 0.15, 1}, 145},
            {"silver", "柔光银", {0.92, 0.94, 0.97, 1}, {0.76, 0.81, 0.88, 1}, 135},
            {"forest", "松林青", {0.09, 0.42, 0.38, 1}, {0.24, 0.68, 0.52, 1}, 135},
            {"berry", "莓果夜", {0.58, 0.14, 0.48, 1}, {0.16, 0.18, 0.45, 1}, 135},
        };
        std::vector<BackdropGradientPreset> list;
        for (const Row& row : rows) {
            list.push_back({QString::fromLatin1(row.id), L10n::text(QString::fromUtf8(row.name)), row.start, row.end,
                            row.angle});
        }
        return list;
    }();
    return presets;
}

bool operator==(const BackdropConfig& a, const BackdropConfig& b) {
    // Copies of a QImage share a cache key until one is changed, so this compares without reading
    // pixels. Two separate loads of the same file count as different.
    const auto imageKey = [](const BackdropConfig& c) { return c.backgroundImage ? c.backgroundImage->cacheKey() : -1; };
    const auto fields = [](const BackdropConfig& c) {
        // Listed by hand: a new field must be added here, or changes to it will go unnoticed by
        // comparisons.
        return std::tie(c.isEnabled, c.styleKind, c.presetID, c.savedCustom, c.gradientStart, c.gradientEnd,
                        c.gradientAngle, c.solidColor, c.backgroundImageURL, c.padding, c.aspectPreset,
                        c.innerCornerRadius, c.outerCornerRadius, c.shadowStrength);
    };
    return fields(a) == fields(b) && a.backgroundImage.has_value() == b.backgroundImage.has_value() &&
           imageKey(a) == imageKey(b);
}

void BackdropConfig::rememberCustomGradient() {
    // Under any other style the gradient fields may hold a preset's colours, which must not
    // replace the saved custom gradient.
    if (styleKind != BackdropStyleKind::customGradient) return;
    presetID = QStringLiteral("custom");
    savedCustom = BackdropGradientPreset{QStringLiteral("custom"), L10n::text(QStringLiteral("自定义")), gradientStart,
                                         gradientEnd, gradientAngle};
}

void BackdropConfig::applyPreset(const BackdropGradientPreset& preset) {
    // Must come first, as the lines below overwrite the colours it saves.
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
    // Asking for the preset style while "custom" is the current id returns to the custom gradient.
    // Going from custom to solid sets the id and saves the colours; choosing presets then restores
    // them and ends in `customGradient`. Once `applyPreset` has set another id, this branch is
    // skipped.
    if (kind == BackdropStyleKind::presetGradient && savedCustom && presetID == u"custom") {
        // Coming straight from the custom style, the fields already hold these colours, so there
        // is nothing to restore.
        if (before != BackdropStyleKind::customGradient) {
            gradientStart = savedCustom->start;
            gradientEnd = savedCustom->end;
            gradientAngle = savedCustom->angle;
        }
        styleKind = BackdropStyleKind::customGradient;
        return;
    }
    // The colours stay as they are, so a switch from a preset to `customGradient` starts from that
    // preset's colours.
    styleKind = kind;
}

void BackdropConfig::reverseGradient() {
    std::swap(gradientStart, gradientEnd);
    // The swapped colours no longer match the preset, so they count as custom. They reach
    // `savedCustom` only at the next style or preset change.
    styleKind = BackdropStyleKind::customGradient;
}
