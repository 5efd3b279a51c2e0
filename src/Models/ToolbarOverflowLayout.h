#pragma once

#include "Models/Browse/BrowseBottomBarOverflowState.h"
#include "Models/Collage/CollageBottomBarOverflowState.h"
#include "Models/Combine/CombineBottomBarOverflowState.h"
#include "Models/Editor/EditorBottomBarOverflowState.h"
#include "Models/ToolbarDensity.h"
#include "Models/Editor/VorlixToolbarOverflowState.h"

// Which groups of a bar stay inline at a measured width, and whether the bar shows its ellipsis
// menu. Fixed tables of estimated widths: the answer never depends on fonts or translations.
namespace ToolbarOverflowLayout {

// The width class of an annotation tool's button: the arrow/line and ruler buttons are wider.
enum class ToolWidthClass { arrowLine, ruler, other };

inline constexpr int annotationToolCount = 12;

// Width class of the annotation tool at `index` in the tool order (select, arrowLine, rectangle,
// text, counter, freehand, highlighter, blurErase, magnifier, spotlight, ruler, backdrop).
ToolWidthClass toolWidthClass(int index);
double estimatedToolWidth(ToolWidthClass tool, ToolbarDensity density);

VorlixToolbarOverflowState vorlixToolbar(double availableWidth, bool hasAnnotations);
BrowseBottomBarOverflowState browseBottomBar(double availableWidth, bool isViewer);
EditorBottomBarOverflowState editorBottomBar(double availableWidth, bool hasDocument);
CollageBottomBarOverflowState collageBottomBar(double availableWidth, bool hasSelection);
CombineBottomBarOverflowState combineBottomBar(double availableWidth, bool hasItems);

}  // namespace ToolbarOverflowLayout
