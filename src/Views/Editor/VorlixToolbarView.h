#pragma once

#include "Models/Editor/AnnotationTool.h"
#include "Models/Editor/VorlixToolbarOverflowState.h"
#include "Views/Common/StudioCommandBar.h"

#include <array>
#include <optional>

class EditorViewModel;
class VorlixClearButton;
class VorlixToolButton;
class QHBoxLayout;
class QMenu;

// The strip above the editor canvas: the annotation tools that fit the bar's width, the clear
// button, and an overflow menu for the rest. It reads the editor's state and calls its tool
// operations; it keeps only its measured width.
class VorlixToolbarView final : public StudioCommandBar {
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

private:
    bool hasAnnotations() const;
    std::optional<AnnotationTool> activeOverflowTool(const VorlixToolbarOverflowState& state) const;
    void refresh() override;
    void fillOverflowMenu(QMenu& menu) override;

    EditorViewModel& vm_;
    std::array<VorlixToolButton*, 12> buttons_{};
    QWidget* clearDivider_;
    VorlixClearButton* clearButton_;
};
