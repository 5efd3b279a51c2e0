#pragma once

// Which groups of a bar stay inline at a measured width, and whether the bar shows its ellipsis
// menu. Fixed tables of estimated widths: the answer never depends on fonts or translations.
enum class ToolbarDensity { full, compact };

struct VorlixToolbarOverflowState {
    ToolbarDensity density = ToolbarDensity::full;
    int visibleToolCount = 12;
    bool showClearInline = false;
    bool hasOverflow = false;
    friend bool operator==(const VorlixToolbarOverflowState&, const VorlixToolbarOverflowState&) = default;
};

struct BrowseBottomBarOverflowState {
    ToolbarDensity density = ToolbarDensity::full;
    bool showFileOps = true;
    bool showViewerControls = false;
    bool showSecondarySend = true;
    bool hasOverflow = false;
    friend bool operator==(const BrowseBottomBarOverflowState&, const BrowseBottomBarOverflowState&) = default;
};

struct EditorBottomBarOverflowState {
    ToolbarDensity density = ToolbarDensity::full;
    bool showUndoRedo = true;
    bool showSecondaryEdit = true;
    bool showColorWidget = true;
    bool hasOverflow = false;
    friend bool operator==(const EditorBottomBarOverflowState&, const EditorBottomBarOverflowState&) = default;
};

struct CollageBottomBarOverflowState {
    ToolbarDensity density = ToolbarDensity::full;
    bool showSendToEditor = true;
    bool showSecondaryActions = true;
    bool showHintText = true;
    bool hasOverflow = false;
    friend bool operator==(const CollageBottomBarOverflowState&, const CollageBottomBarOverflowState&) = default;
};

struct CombineBottomBarOverflowState {
    ToolbarDensity density = ToolbarDensity::full;
    bool showSendToEditor = true;
    bool showPaste = true;
    bool showOrderActions = true;
    bool hasOverflow = false;
    friend bool operator==(const CombineBottomBarOverflowState&, const CombineBottomBarOverflowState&) = default;
};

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
