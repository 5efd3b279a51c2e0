#pragma once

#include "Models/RGBAColor.h"
#include "State/Editor/EditorViewModel.h"

#include <QPointer>
#include <QWidget>

class InlineAnnotationTextView;

// The in-place text editor: a box styled like the text annotation it will become (background,
// corner radius, insets and font from the same text layout), holding the text area. It grows with
// the draft exactly as the finished box will. One box per edit session.
class InlineTextEditorBox : public QWidget {
    Q_OBJECT
public:
    InlineTextEditorBox(EditorViewModel& vm, QWidget* parent);

    // Re-measures and places the box for the stack's display factors (points per canvas pixel)
    // and the point of the text's origin in the stack.
    void relayout(double fx, double fy, QPointF origin);
    InlineAnnotationTextView* textView() const { return textView_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<EditorViewModel> vm_;
    InlineAnnotationTextView* textView_;
    RGBAColor background_;
    bool showBackground_ = false;
    bool whiteBorder_ = false;
    double cornerRadius_ = 0;
};
