/*
 * Stacks the annotation canvas, the added layers and the text editor, and keeps them at one size.
 * View model changes go through sync, which gives the canvas its layout before the editor is
 * placed with the canvas's own mapping. Resizing likewise sets the canvas geometry first.
 */
#include "Views/Editor/AnnotationCanvasOverlayView.h"

#include "Engine/Editor/EditorCanvasMapping.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Editor/EditorCanvasView.h"
#include "Views/Editor/InlineTextEditorBox.h"

AnnotationCanvasOverlayView::AnnotationCanvasOverlayView(EditorViewModel& vm, QWidget* parent)
    : QWidget(parent), vm_(&vm), canvas_(new EditorCanvasView(vm, this)) {
    connect(&vm, &EditorViewModel::changed, this, [this](EditorViewModel::Field) { sync(); });
    sync();
}

AnnotationCanvasOverlayView::~AnnotationCanvasOverlayView() = default;

void AnnotationCanvasOverlayView::addOverlayLayer(QWidget* layer) {
    layer->setParent(this);
    layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer->setGeometry(rect());
    layer->show();
    layers_.emplace_back(layer);
    // A layer added now lands on top of its siblings, so an open editor has to be lifted above it
    // again.
    if (editor_) editor_->raise();
}

void AnnotationCanvasOverlayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    canvas_->setGeometry(rect());
    for (const QPointer<QWidget>& layer : layers_) {
        // A layer destroyed elsewhere leaves a null pointer in the list, which is skipped.
        if (layer) layer->setGeometry(rect());
    }
    syncTextEditor();
}

void AnnotationCanvasOverlayView::sync() {
    if (!vm_) return;
    canvas_->setCanvasLayout(vm_->currentCanvasLayout());
    canvas_->syncFromViewModel(vm_->annotationRenderVersion());
    syncTextEditor();
}

void AnnotationCanvasOverlayView::syncTextEditor() {
    if (!vm_ || !vm_->isEditingText()) {
        if (editor_) {
            // Closing the edit gives the keyboard back to the canvas.
            const bool hadFocus = editor_->isAncestorOf(focusWidget());
            // Deletion waits for the event loop, while clearing the pointer at once lets a later
            // sync open a fresh editor.
            editor_->deleteLater();
            editor_ = nullptr;
            if (hadFocus) canvas_->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (!editor_) {
        editor_ = new InlineTextEditorBox(*vm_, this);
        editor_->raise();
    }
    const EditorCanvasMapping::Scale s =
        EditorCanvasMapping::scale(QSizeF(size()), vm_->currentCanvasLayout().canvasSize);
    editor_->relayout(s.sx, s.sy, canvas_->basePixelToView(vm_->editingTextOrigin()));
}
