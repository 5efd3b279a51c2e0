#pragma once

#include "Views/Common/StudioTheme.h"

#include <QString>

class QBoxLayout;
class QFont;
class QHBoxLayout;
class QPainter;
class QRectF;
class QWidget;
class StudioBorderedButton;
class StudioLabel;

// The few building blocks every settings tab repeats.
namespace SettingsControls {

// A bordered button in the small control size; prominent ones are filled with the accent.
StudioBorderedButton* button(const QString& text, QWidget* parent, bool prominent = false);
// A themed text; `oneLine` keeps it on one line, ending in "…" when too long.
StudioLabel* text(const QString& text, StudioTheme::Role role, const QFont& font, QWidget* parent, bool oneLine = true);
// The platform's standard green and orange of success and warning marks.
QColor systemGreen();
QColor systemOrange();
// A rounded box filled and outlined, the line inside `rect`.
void paintBox(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QColor& line,
              double lineWidth = 1);
// A row without margins, `spacing` apart, items centred vertically.
QHBoxLayout* row(int spacing);

}  // namespace SettingsControls
