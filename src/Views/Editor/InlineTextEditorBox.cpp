/*
 * Holds the in-place text view and draws the annotation's box around it. Typing goes into the view
 * model's draft, and relayout reads that draft and the text style back, measures them and scales
 * the result to the screen. It stores just the colours, flags and radius that paintEvent uses, so
 * a change of draft, style or scale shows in the box only after another relayout.
 */
#include "Views/Editor/InlineTextEditorBox.h"

#include "Engine/Editor/TextBoxLayout.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Editor/InlineAnnotationTextView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

InlineTextEditorBox::InlineTextEditorBox(EditorViewModel& vm, QWidget* parent)
    : QWidget(parent), vm_(&vm), textView_(new InlineAnnotationTextView(vm.editingTextDraft(), this)) {
    textView_->onTextChanged = [this](const QString& text) {
        if (vm_) vm_->setEditingTextDraft(text);
    };
    textView_->onCommit = [this] {
        if (vm_) vm_->commitTextEditingIfNeeded();
    };
}

void InlineTextEditorBox::relayout(double fx, double fy, QPointF origin) {
    if (!vm_) return;
    // Editing an existing text selects it, so it styles its own box; a new text takes the defaults.
    std::optional<AnnotationItem> source = vm_->singleSelectedAnnotation();
    if (!source) source = vm_->defaultParameters(AnnotationTool::text);
    const auto* text = source ? std::get_if<AnnotationKinds::Text>(&source->kind) : nullptr;
    // Without text parameters, for example when another kind of annotation is selected, there is
    // nothing to style and the box hides.
    if (!text) {
        hide();
        return;
    }
    // Measured at the origin, because only sizes are used here; the position comes from the origin
    // argument.
    const MeasuredTextBox m = TextBoxLayout::measure(QPointF(0, 0), vm_->editingTextDraft(), text->maxWidth,
                                                     text->fontSize, text->isBold, text->showBackground);
    // A box 120 wide with insets of 8 at scale 1.5 gives 1.5 * 104 + 1 = 157. The minimum of 2
    // keeps an empty draft from collapsing the field.
    const double areaWidth = std::max(fx * (m.boxRect.width() - 2 * m.textInsets.width()) + 1, 2.0);
    const double areaHeight = std::max(fy * m.contentSize.height() + 2, 2.0);
    const double insetX = m.textInsets.width() * fx;
    const double insetY = m.textInsets.height() * fy;
    textView_->setTextStyle(text->fontSize * fx, text->isBold, text->textColor);
    textView_->setGeometry(QRectF(insetX, insetY, areaWidth, areaHeight).toAlignedRect());
    // The insets are added back on both sides: 157 + 2 * 12 = 181 in the example above.
    setGeometry(QRectF(origin, QSizeF(areaWidth + 2 * insetX, areaHeight + 2 * insetY)).toAlignedRect());
    background_ = text->backgroundColor;
    showBackground_ = text->showBackground;
    // A border shows only together with a background, even if showBorder is set.
    whiteBorder_ = text->showBackground && text->showBorder;
    cornerRadius_ = m.cornerRadius * fx;
    show();
    update();
}

void InlineTextEditorBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Moved in by half a point so the 1-point outline stays whole inside the widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius_, cornerRadius_);
    if (showBackground_) painter.fillPath(box, background_.toQColor());
    // Without the white border the accent colour outlines the box, so even a text with no
    // background has a visible frame while edited.
    painter.strokePath(box, QPen(whiteBorder_ ? QColor(Qt::white) : StudioTheme::accent(this), 1));
}
