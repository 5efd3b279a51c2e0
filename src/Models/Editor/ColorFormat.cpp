/*
 * Writes an 8-bit colour as text in a chosen notation. The public function picks the notation and
 * leaves the number work to three helpers: fractions of 1, hexadecimal digits and the HSL
 * conversion. Alpha shows up only in the rgba and SwiftUI forms.
 */
#include "Models/Editor/ColorFormat.h"

#include "Models/DecimalText.h"

#include <algorithm>
#include <cmath>

namespace ColorFormats {
namespace {

QString unit(quint8 channel) { return DecimalText::fixed(channel / 255.0, 2); }

// Zero padding keeps the text six digits long: 255, 5, 10 gives FF050A.
QString hex(quint8 r, quint8 g, quint8 b) {
    return QStringLiteral("%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Hue is not wrapped after rounding: 359.5° and above print as 360.
QString hsl(quint8 r8, quint8 g8, quint8 b8) {
    const double r = r8 / 255.0, g = g8 / 255.0, b = b8 / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double d = max - min;
    const double l = (max + min) * 0.5;
    double h = 0, s = 0;
    // Equal channels make d zero, and black or white would also make the divisor below zero, so
    // greys keep hue and saturation 0. Unequal channels differ by at least 1/255, well above the
    // limit.
    if (d >= 0.00001) {
        s = d / (1 - std::abs(2 * l - 1));
        double sector;
        // Exact comparison works because max is a copy of one of the three values; on a tie red
        // goes before green.
        if (r == max) {
            sector = std::fmod((g - b) / d, 6);
        } else if (g == max) {
            sector = (b - r) / d + 2;
        } else {
            sector = (r - g) / d + 4;
        }
        h = sector * 60;
        // Red-dominant colours with more blue than green come out negative: 255, 0, 128 gives
        // about -30.1, which becomes 329.9 and prints as 330.
        if (h < 0) h += 360;
    }
    const auto whole = [](double value) { return QString::number(static_cast<long long>(std::round(value))); };
    return QStringLiteral("hsl(%1, %2%, %3%)").arg(whole(h), whole(s * 100), whole(l * 100));
}

}  // namespace

QString format(ColorFormat format, quint8 r, quint8 g, quint8 b, quint8 a) {
    switch (format) {
    case ColorFormat::hexHash: return u'#' + hex(r, g, b);
    case ColorFormat::hexPlain: return hex(r, g, b);
    case ColorFormat::rgb: return QStringLiteral("rgb(%1, %2, %3)").arg(r).arg(g).arg(b);
    case ColorFormat::rgba:
        // Full opacity is written as a bare 1 instead of going through the two-decimal form.
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(QString::number(r), QString::number(g), QString::number(b), a == 255 ? QStringLiteral("1") : unit(a));
    case ColorFormat::rgbFloat: return QStringLiteral("%1, %2, %3").arg(unit(r), unit(g), unit(b));
    case ColorFormat::hsl: return hsl(r, g, b);
    case ColorFormat::swiftUI:
        if (a == 255) return QStringLiteral("Color(red: %1, green: %2, blue: %3)").arg(unit(r), unit(g), unit(b));
        return QStringLiteral("Color(red: %1, green: %2, blue: %3, opacity: %4)")
            .arg(unit(r), unit(g), unit(b), unit(a));
    }
    // A value outside the enumeration gives an empty string.
    return {};
}

}  // namespace ColorFormats
