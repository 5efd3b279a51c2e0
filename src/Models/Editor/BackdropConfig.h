/*
 * Holds the backdrop's settings as one comparable value that starts out disabled, with the first
 * built-in gradient. Callers change the fill through applyPreset, selectStyle and reverseGradient,
 * which keep the dependent fields consistent and preserve a custom gradient across switches.
 */
#pragma once

#include "Models/Editor/BackdropAspectPreset.h"
#include "Models/Editor/BackdropGradientPreset.h"
#include "Models/Editor/BackdropStyleKind.h"
#include "Models/RGBAColor.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// The decorative background an image can be placed on.
struct BackdropConfig {
    bool isEnabled = false;
    BackdropStyleKind styleKind = BackdropStyleKind::presetGradient;
    // Must name the first entry of BackdropGradientPreset::all(), because the default colours
    // below are taken from its front; the default angle repeats that entry's 135 by hand.
    QString presetID = QStringLiteral("ocean");
    // Empty until rememberCustomGradient runs under the customGradient style.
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

    void rememberCustomGradient();
    void applyPreset(const BackdropGradientPreset& preset);
    void selectStyle(BackdropStyleKind kind);
    void reverseGradient();
};
