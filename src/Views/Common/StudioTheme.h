#pragma once

#include <QColor>

class QWidget;

// The one palette of the interface: nine named colours with a fixed dark and light sRGB value.
// A colour resolves by the effective appearance of the widget's window (its palette), so a
// change of appearance recolours everything at the next paint without any view observing it.
namespace StudioTheme {

enum class Role {
    canvasBackground,
    panelBackground,
    cardBackground,
    topBarBackground,  // also the window background behind the header band
    border,
    subtleText,
    primaryText,
    accent,
};

QColor color(Role role, bool dark);
// Dark when the widget's window palette is dark; no widget (or an unknown look) counts as light.
bool isDark(const QWidget* widget);
QColor color(Role role, const QWidget* widget);
// The colour with its alpha multiplied by `opacity`.
QColor withOpacity(QColor color, double opacity);

inline QColor canvasBackground(const QWidget* w) { return color(Role::canvasBackground, w); }
inline QColor panelBackground(const QWidget* w) { return color(Role::panelBackground, w); }
inline QColor cardBackground(const QWidget* w) { return color(Role::cardBackground, w); }
inline QColor topBarBackground(const QWidget* w) { return color(Role::topBarBackground, w); }
inline QColor border(const QWidget* w) { return color(Role::border, w); }
inline QColor subtleText(const QWidget* w) { return color(Role::subtleText, w); }
inline QColor primaryText(const QWidget* w) { return color(Role::primaryText, w); }
inline QColor accent(const QWidget* w) { return color(Role::accent, w); }

}  // namespace StudioTheme
