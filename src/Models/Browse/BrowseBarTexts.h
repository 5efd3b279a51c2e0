#pragma once

#include <QString>

#include <array>

// The texts of the browser's bars, menus and full-screen pill that are computed from numbers.
// Numbers are plain decimal digits without grouping.
namespace BrowseBarTexts {

// The top bar is wide before its first measurement (0) and from 540 points on.
bool isTopBarWide(double measuredWidth);

// An interval in whole seconds, the fraction dropped (2.9 → "2").
QString wholeSeconds(double seconds);

// "共 N 张", or "共 N 张 · 已选 M 张" from two picked on.
QString folderCounts(int total, int picked);
// "i / n" of the viewer's position, with " (已选)" when the viewer walks a subset of picks.
QString viewerPosition(int position, int total, bool subsetSuffix);
// The full-screen pill's position: 1 when the focused item is not found, a total of at least 1.
QString fullscreenPosition(int focusedIndex, int itemCount, int subsetCount);

// "拼图" / "拼图(N)" and "拼贴" / "拼贴(N)" with at most 9.
QString combineTitle(int selectionCount);
QString collageTitle(int selectionCount);

// The slideshow button's tooltip: pause while playing, else the interval.
QString slideshowTooltip(bool playing, double interval);
QString intervalMenuTitle(double interval);
inline constexpr std::array<double, 3> intervalChoices{2, 3, 5};
bool isIntervalChecked(double current, double choice);

// The count suffix of a tile menu's set items: only on a selected tile of two or more selected.
QString tileMenuCountSuffix(int selectedCount, bool isSelected);

}  // namespace BrowseBarTexts
