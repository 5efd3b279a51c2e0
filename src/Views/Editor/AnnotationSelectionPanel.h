#pragma once

#include "Models/Editor/AnnotationTool.h"

#include <QWidget>

#include <array>

class EditorViewModel;
class AnnotationPropertyEditor;
class QAbstractButton;
class StudioBorderedButton;
class StudioLabel;

// What the inspector shows while annotations are selected: a summary with a deselect button, the
// property editor of a single selection, its layer order, and duplicate and delete.
class AnnotationSelectionPanel : public QWidget {
    Q_OBJECT
public:
    AnnotationSelectionPanel(EditorViewModel& vm, AnnotationTool tool, QWidget* parent = nullptr);

    // How far below the panel's top a single selection's property editor starts (the summary card,
    // the divider and their spacing), so the tool's defaults editor can start at the same place.
    static int propertyEditorTop();

    void refresh();
    StudioLabel* titleLabel() const { return title_; }
    QAbstractButton* deselectButton() const { return deselect_; }
    AnnotationPropertyEditor* propertyEditor() const { return editor_; }
    QWidget* layerRow() const { return layerRow_; }
    // In the order 置顶, 上移, 下移, 置底.
    const std::array<StudioBorderedButton*, 4>& layerButtons() const { return layerButtons_; }
    StudioBorderedButton* duplicateButton() const { return duplicate_; }
    StudioBorderedButton* deleteButton() const { return delete_; }

private:
    EditorViewModel& vm_;
    StudioLabel* title_;
    QAbstractButton* deselect_;
    AnnotationPropertyEditor* editor_ = nullptr;
    QWidget* layerRow_;
    std::array<StudioBorderedButton*, 4> layerButtons_{};
    StudioBorderedButton* duplicate_;
    StudioBorderedButton* delete_;
};
