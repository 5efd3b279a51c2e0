/*
 * Picks a bar's density and the groups that stay inline from its measured width. An unmeasured bar
 * gets the full layout; otherwise the side inset is taken off and thresholds are tried from widest
 * to narrowest. Below the last threshold the remaining width is handed out in a fixed order, at
 * compact density and with the rest left to the overflow menu. Nothing is remembered between
 * calls.
 */
#include "Models/ToolbarOverflowLayout.h"

#include <algorithm>

namespace ToolbarOverflowLayout {

namespace {

constexpr double toolGap = 4;
constexpr double overflowButtonWidth = 40;

// NaN compares false: a bar that has not been measured yet.
bool isUnmeasured(double availableWidth) { return !(availableWidth > 0); }

double usable(double availableWidth, double inset) { return std::max(availableWidth - inset, 0.0); }

// Twelve buttons and eleven gaps: 118 + 102 + 10 × 90 + 44 = 1164 at full density, 70 + 70 + 10 ×
// 58 + 44 = 764 at compact.
double rowWidth(ToolbarDensity density) {
    double total = 0;
    for (int i = 0; i < annotationToolCount; ++i) total += estimatedToolWidth(toolWidthClass(i), density);
    return total + toolGap * (annotationToolCount - 1);
}

}  // namespace

// The two indices must follow the tool order given in the header; moving a tool there means
// changing them here. Any other index, even one out of range, counts as `other`.
ToolWidthClass toolWidthClass(int index) {
    switch (index) {
    case 1: return ToolWidthClass::arrowLine;
    case 10: return ToolWidthClass::ruler;
    default: return ToolWidthClass::other;
    }
}

double estimatedToolWidth(ToolWidthClass tool, ToolbarDensity density) {
    const bool full = density == ToolbarDensity::full;
    switch (tool) {
    case ToolWidthClass::arrowLine: return full ? 118 : 70;
    case ToolWidthClass::ruler: return full ? 102 : 70;
    case ToolWidthClass::other: return full ? 90 : 58;
    }
    return 0;
}

VorlixToolbarOverflowState vorlixToolbar(double availableWidth, bool hasAnnotations) {
    if (isUnmeasured(availableWidth)) {
        return {ToolbarDensity::full, annotationToolCount, hasAnnotations, false};
    }
    const double w = usable(availableWidth, 24);
    // With annotations the row needs 1164 + 108 = 1272, so the bar must measure at least 1296
    // before the inset.
    if (w >= rowWidth(ToolbarDensity::full) + (hasAnnotations ? 108 : 0)) {
        return {ToolbarDensity::full, annotationToolCount, hasAnnotations, false};
    }
    if (w >= rowWidth(ToolbarDensity::compact) + (hasAnnotations ? 50 : 0)) {
        return {ToolbarDensity::compact, annotationToolCount, hasAnnotations, false};
    }
    // The menu button's room is set aside before tools are counted. A bar of 400 leaves 376, then
    // 336; five tools take 318 and a sixth would make 380, so count is 5.
    const double a = std::max(w - overflowButtonWidth, 0.0);
    int count = 0;
    double total = 0;
    for (int i = 0; i < annotationToolCount; ++i) {
        total += estimatedToolWidth(toolWidthClass(i), ToolbarDensity::compact) + (i > 0 ? toolGap : 0);
        if (total > a) break;
        count = i + 1;
    }
    // The first tool is estimated at 58 but is still shown alone from 54 upwards.
    if (count == 0 && a >= 54) count = 1;
    return {ToolbarDensity::compact, count, false, true};
}

BrowseBottomBarOverflowState browseBottomBar(double availableWidth, bool isViewer) {
    if (isUnmeasured(availableWidth)) return {ToolbarDensity::full, true, isViewer, true, false};
    const double w = usable(availableWidth, 24);
    // The viewer's 200 raises both thresholds and is the same amount its controls cost further
    // down, so the two should change together.
    const double v = isViewer ? 200 : 0;
    if (w >= v + 690) return {ToolbarDensity::full, true, isViewer, true, false};
    if (w >= v + 456) return {ToolbarDensity::compact, true, isViewer, true, false};
    BrowseBottomBarOverflowState state{ToolbarDensity::compact, false, false, false, true};
    // Can go negative on a narrow bar; the next check then returns with every group hidden and the
    // menu on.
    double r = w - 172 - 120 - 42;
    if (r < 78) return state;
    state.showFileOps = true;
    r -= 78;
    if (isViewer && r >= 200) {
        state.showViewerControls = true;
        r -= 200;
    }
    // Viewer controls that did not fit leave their room to this group. A viewer bar of 624 has 188
    // left after the file operations: too little for the controls' 200, enough for 86 here.
    state.showSecondarySend = r >= 86;
    state.hasOverflow = !(state.showSecondarySend && (!isViewer || state.showViewerControls));
    return state;
}

EditorBottomBarOverflowState editorBottomBar(double availableWidth, bool /*hasDocument*/) {
    if (isUnmeasured(availableWidth)) return {ToolbarDensity::full, true, true, true, false};
    const double w = usable(availableWidth, 24);
    if (w >= 908) return {ToolbarDensity::full, true, true, true, false};
    if (w >= 692) return {ToolbarDensity::compact, true, true, true, false};
    EditorBottomBarOverflowState state{ToolbarDensity::compact, false, false, false, true};
    double r = w - 172 - 42;
    // The checks are nested, so a later group is never shown without the earlier ones. A bar of
    // 584 leaves 346, then 258, then 102, which is short of the colour widget's 276.
    if (r >= 88) {
        state.showUndoRedo = true;
        r -= 88;
        if (r >= 156) {
            state.showSecondaryEdit = true;
            r -= 156;
            state.showColorWidget = r >= 276;
        }
    }
    state.hasOverflow = !state.showColorWidget;
    return state;
}

CollageBottomBarOverflowState collageBottomBar(double availableWidth, bool hasSelection) {
    if (isUnmeasured(availableWidth)) return {ToolbarDensity::full, true, true, true, false};
    const double w = usable(availableWidth, 28);
    const double b = hasSelection ? 598 : 494;
    const double c = hasSelection ? 138 : 86;
    if (w >= b + 300) return {ToolbarDensity::full, true, true, true, false};
    // Between b and b + 300 the last group is hidden while the overflow flag stays off.
    if (w >= b) return {ToolbarDensity::full, true, true, false, false};
    if (w >= c + 180) return {ToolbarDensity::compact, true, true, false, false};
    const double r = w - 136 - 42;
    const bool send = r >= 44;
    // Secondary actions need room beyond the 44 for sending. With a selection, a bar of 328 leaves
    // 122: sending fits, but the remaining 78 is below 138, so the menu appears.
    const bool secondary = r >= 44 && r - 44 >= c;
    return {ToolbarDensity::compact, send, secondary, false, !(send && secondary)};
}

CombineBottomBarOverflowState combineBottomBar(double availableWidth, bool /*hasItems*/) {
    if (isUnmeasured(availableWidth)) return {ToolbarDensity::full, true, true, true, false};
    const double w = usable(availableWidth, 28);
    if (w >= 694) return {ToolbarDensity::full, true, true, true, false};
    if (w >= 360) return {ToolbarDensity::compact, true, true, true, false};
    CombineBottomBarOverflowState state{ToolbarDensity::compact, false, false, false, true};
    double r = w - 136 - 42;
    // Sending comes first, then paste, then the order actions. A bar of 308 leaves 102, then 58,
    // then 14, so the first two are inline and the order actions are not.
    if (r >= 44) {
        state.showSendToEditor = true;
        r -= 44;
        if (r >= 44) {
            state.showPaste = true;
            r -= 44;
            state.showOrderActions = r >= 136;
        }
    }
    state.hasOverflow = !state.showOrderActions;
    return state;
}

}  // namespace ToolbarOverflowLayout
