/*
 * Holds the palette as pairs of dark and light values and picks one by the lightness of a widget's
 * window colour. The overload that takes a widget goes through isDark() to the table. Nothing is
 * cached, so each call sees the palette of that moment.
 */
#include "Views/Common/StudioTheme.h"

#include <QWidget>

namespace StudioTheme {

namespace {

QColor rgba(double r, double g, double b, double a) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

}  // namespace

QColor color(Role role, bool dark) {
    switch (role) {
    case Role::canvasBackground: return dark ? rgba(0.085, 0.09, 0.105, 1) : rgba(0.91, 0.918, 0.934, 1);
    case Role::panelBackground: return dark ? rgba(0.115, 0.122, 0.14, 1) : rgba(0.958, 0.963, 0.974, 1);
    case Role::cardBackground: return dark ? rgba(0.15, 0.16, 0.185, 1) : rgba(1, 1, 1, 1);
    case Role::topBarBackground: return dark ? rgba(0.1, 0.106, 0.122, 1) : rgba(0.952, 0.958, 0.968, 1);
    case Role::border: return dark ? rgba(1, 1, 1, 0.09) : rgba(0, 0, 0, 0.1);
    case Role::subtleText: return dark ? rgba(1, 1, 1, 0.58) : rgba(0, 0, 0, 0.55);
    case Role::primaryText: return dark ? rgba(1, 1, 1, 0.92) : rgba(0, 0, 0, 0.88);
    case Role::accent: return dark ? rgba(0.25, 0.56, 1, 1) : rgba(0.16, 0.48, 0.98, 1);
    }
    // Reached only by a value outside the enum; the result is an invalid QColor.
    return {};
}

bool isDark(const QWidget* widget) {
    if (!widget) return false;
    return widget->palette().color(QPalette::Window).lightnessF() < 0.5;
}

QColor color(Role role, const QWidget* widget) { return color(role, isDark(widget)); }

QColor withOpacity(QColor c, double opacity) {
    // Scales the alpha already there instead of replacing it: 0.58 at opacity 0.45 becomes about
    // 0.26.
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

}  // namespace StudioTheme
