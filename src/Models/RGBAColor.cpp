/*
 * Carries a colour between its four stored doubles, Qt's QColor and a JSON record, and hashes it
 * in step with its equality. The way through QColor narrows each component to float, so a value
 * such as 0.94 may come back slightly changed, while JSON takes the doubles as they are.
 */
#include "Models/RGBAColor.h"

#include <QHashFunctions>

QColor RGBAColor::toQColor() const {
    // QColor clamps in its plain RGB form; the extended RGB form keeps the components as given.
    QColor color = QColor::fromRgbF(0, 0, 0, 0).toExtendedRgb();
    color.setRedF(static_cast<float>(red));
    color.setGreenF(static_cast<float>(green));
    color.setBlueF(static_cast<float>(blue));
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

RGBAColor RGBAColor::fromQColor(const QColor& color) {
    // An extended colour is read directly to keep components outside 0…1; HSV, CMYK and the like
    // become RGB first.
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QJsonObject RGBAColor::toJson() const {
    return QJsonObject{{QStringLiteral("red"), red},
                       {QStringLiteral("green"), green},
                       {QStringLiteral("blue"), blue},
                       {QStringLiteral("alpha"), alpha}};
}

std::optional<RGBAColor> RGBAColor::fromJson(const QJsonObject& object) {
    RGBAColor color;
    const std::pair<const char*, double*> fields[] = {
        {"red", &color.red}, {"green", &color.green}, {"blue", &color.blue}, {"alpha", &color.alpha}};
    for (const auto& [key, target] : fields) {
        const QJsonValue value = object.value(QLatin1String(key));
        // A missing key yields an undefined value, so it fails here just as a string would.
        if (!value.isDouble()) return std::nullopt;
        *target = value.toDouble();
    }
    return color;
}

size_t qHash(const RGBAColor& color, size_t seed) {
    // +0.0 turns -0.0 into +0.0, so equal colours hash alike.
    return qHashMulti(seed, color.red + 0.0, color.green + 0.0, color.blue + 0.0, color.alpha + 0.0);
}
