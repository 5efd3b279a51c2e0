#pragma once

#include "Models/AnnotationTool.h"
#include "Models/VorlixToolbarOverflowState.h"

#include <QWidget>

#include <array>
#include <optional>

class EditorViewModel;
class StudioFixedBarContainer;
class StudioOverflowMenuButton;
class VorlixClearButton;
class VorlixToolButton;
class QHBoxLayout;
class QMenu;

// The strip above the editor canvas: the annotation tools that fit the bar's width, the clear
// button, and an overflow menu for the rest. It reads the editor's state and calls its tool
// operations; it keeps only its measured width.
class VorlixToolbarView final : public QWidget {
    Q_OBJECT
public:
    explicit VorlixToolbarView(EditorViewModel& vm, QWidget* parent = nullptr);

    // The icon a tool shows; select follows Space-bar panning first, then the marquee mode.
    static QString icon(const EditorViewModel& vm, AnnotationTool tool);
    // The only path from the bar into the tool state.
    void activate(AnnotationTool tool);

    VorlixToolbarOverflowState overflowState() const;
    VorlixToolButton* toolButton(AnnotationTool tool) const;
    VorlixClearButton* clearButton() const { return clearButton_; }
    StudioOverflowMenuButton* overflowButton() const { return overflowButton_; }
    // The overflow menu's entries as they read now.
    void rebuildMenu();

private:
    bool hasAnnotations() const;
    std::optional<AnnotationTool> activeOverflowTool(const VorlixToolbarOverflowState& state) const;
    void refresh();

    EditorViewModel& vm_;
    StudioFixedBarContainer* container_;
    std::array<VorlixToolButton*, 12> buttons_{};
    QWidget* clearDivider_;
    VorlixClearButton* clearButton_;
    StudioOverflowMenuButton* overflowButton_;
    double availableWidth_ = 0;
};
