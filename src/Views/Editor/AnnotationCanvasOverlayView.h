#pragma once

#include "State/Editor/EditorViewModel.h"
#include "Views/Editor/InlineTextEditorBox.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class EditorCanvasView;

// The stack laid exactly over the displayed canvas: the annotation canvas at the bottom, then any
// number of pointer-transparent layers (the hover loupe and ruler), then, while a text is typed or
// edited, the in-place text editor. Its points map linearly onto the whole canvas.
class AnnotationCanvasOverlayView : public QWidget {
    Q_OBJECT
public:
    explicit AnnotationCanvasOverlayView(EditorViewModel& vm, QWidget* parent = nullptr);
    ~AnnotationCanvasOverlayView() override;

    EditorCanvasView* canvas() const { return canvas_; }
    // Adds a layer above the canvas and below the text editor, kept at the stack's size; clicks
    // pass through it to the canvas.
    void addOverlayLayer(QWidget* layer);
    InlineTextEditorBox* textEditor() const { return editor_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void syncTextEditor();

    QPointer<EditorViewModel> vm_;
    EditorCanvasView* canvas_;
    std::vector<QPointer<QWidget>> layers_;
    QPointer<InlineTextEditorBox> editor_;
};
