#pragma once

#include <QString>

#include <functional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;
class StudioBorderedButton;
class StudioLabel;

// The pieces every geometry panel is laid out from.
namespace InspectorParts {

// The panel's one leading-aligned column, 14 points between sections.
QVBoxLayout* column(QWidget* panel);
// A switch row at 12.5 points titled by the localised key.
QCheckBox* toggle(const QString& key, QWidget* parent);
// A bordered button at 12 points, stretched to the width it is given.
StudioBorderedButton* wideButton(const QString& title, const QString& symbol, QWidget* parent);
// Text that wraps over as many lines as it needs.
StudioLabel* hint(const QString& text, double size, QWidget* parent);
// "重置" and the prominent apply button, each half of the row.
QHBoxLayout* actionRow(QWidget* parent, const std::function<void()>& reset, const QString& applyKey,
                       const std::function<void()>& apply, StudioBorderedButton** applyButton = nullptr);
// A small bordered button of a row of equal buttons, in the monospaced font at 11 points.
StudioBorderedButton* smallChoice(const QString& title, QWidget* parent);
// Shows a state value in a switch without reporting it back.
void show(QCheckBox* box, bool checked);
// One place for controls that take turns (the pixel fields or the percent slider; the crop readout,
// nothing or the fill colour): as tall as the tallest of them, each shown at its top, so nothing
// below moves under the pointer when they change places. A null page stands for nothing shown.
QWidget* alternatives(QWidget* parent, const std::vector<QWidget*>& pages);
// Shows the page at `index` of such a place.
void showAlternative(QWidget* place, int index);

}  // namespace InspectorParts
