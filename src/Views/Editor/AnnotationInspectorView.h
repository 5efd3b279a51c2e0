#pragma once

#include "Models/Editor/AnnotationTool.h"

#include <QWidget>

#include <functional>

class EditorViewModel;
class AnnotationPropertyEditor;
class AnnotationSelectionPanel;
class BlurEraseTextPanel;
class QAbstractButton;
class RulerModePanel;

// The inspector of an annotation tool: the selection panel while annotations are selected, the
// select tool's guide, or the property editor over the tool's defaults with the tool's own section.
// Its controls update in place; the panel is built anew only when what it shows changes shape
// (the tool, the panel, the shown kind), never while a control of it is being used.
class AnnotationInspectorView : public QWidget {
    Q_OBJECT
public:
    enum class Panel { selection, selectEmpty, backdrop, toolDefaults };

    AnnotationInspectorView(EditorViewModel& vm, AnnotationTool tool, QWidget* parent = nullptr);

    void setTool(AnnotationTool tool);
    AnnotationTool tool() const { return tool_; }
    Panel panel() const { return shape_.panel; }
    // The parts on show, or null.
    AnnotationPropertyEditor* propertyEditor() const;
    AnnotationSelectionPanel* selectionPanel() const { return selection_; }
    BlurEraseTextPanel* blurEraseInspector() const { return blurErase_; }
    RulerModePanel* rulerInspector() const { return ruler_; }
    QAbstractButton* counterResetButton() const { return counterReset_; }
    QWidget* content() const { return content_; }

private:
    struct Shape {
        Panel panel = Panel::selectEmpty;
        AnnotationTool tool = AnnotationTool::select;
        int kind = -1;  // the shown annotation kind, -1 for none
        bool marquee = false;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    Shape currentShape() const;
    void sync();
    void rebuild();
    QWidget* buildSelectEmpty();
    QWidget* buildToolDefaults();

    EditorViewModel& vm_;
    AnnotationTool tool_;
    Shape shape_;
    QWidget* content_ = nullptr;
    std::function<void()> refreshContent_;
    AnnotationPropertyEditor* defaultsEditor_ = nullptr;
    AnnotationSelectionPanel* selection_ = nullptr;
    BlurEraseTextPanel* blurErase_ = nullptr;
    RulerModePanel* ruler_ = nullptr;
    QAbstractButton* counterReset_ = nullptr;
};
