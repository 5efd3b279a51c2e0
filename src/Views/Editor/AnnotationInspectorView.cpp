/*
 * Chooses which panel the inspector shows and keeps it current with the view model. Each relevant
 * change, and each new tool, leads to sync, which compares a freshly computed Shape with the
 * stored one. A different Shape rebuilds the panel; an equal one only runs refreshContent_, the
 * callback that the current panel's build step left behind. Something that should force a rebuild
 * therefore belongs in Shape, and something that only changes a value belongs in that callback.
 */
#include "Views/Editor/AnnotationInspectorView.h"

#include "Models/L10n.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Editor/AnnotationPropertyEditor.h"
#include "Views/Editor/AnnotationSelectionPanel.h"
#include "Views/Editor/BackdropInspector.h"
#include "Views/Editor/BlurEraseTextPanel.h"
#include "Views/Editor/RulerModePanel.h"

#include <QVBoxLayout>

namespace {

using Field = EditorViewModel::Field;

// Changes nothing on show depends on: skipped, so zooming, toasts and typing cost nothing here.
bool isIrrelevant(Field field) {
    switch (field) {
    case Field::toastMessage:
    case Field::zoomScale:
    case Field::fittedScale:
    case Field::isFitToWindow:
    case Field::spaceHandVisible:
    case Field::editingTextDraft:
    case Field::imageSelection:
    case Field::cachedCanvasPixelBuffer:
    case Field::cachedBasePixelBuffer:
    case Field::backdropBaseImage:
    case Field::geometryBaseImage:
    case Field::annotationRenderVersion: return true;
    // A field not listed above causes a sync, so a newly added one is refreshed by default.
    default: return false;
    }
}

}  // namespace

AnnotationInspectorView::AnnotationInspectorView(EditorViewModel& vm, AnnotationTool tool, QWidget* parent)
    : QWidget(parent), vm_(vm), tool_(tool) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // Spare height stays below the panel.
    column->addStretch();
    connect(&vm_, &EditorViewModel::changed, this, [this](Field field) {
        if (!isIrrelevant(field)) sync();
    });
    // rebuild reads shape_, so it has to be set first.
    shape_ = currentShape();
    rebuild();
}

void AnnotationInspectorView::setTool(AnnotationTool tool) {
    if (tool == tool_) return;
    tool_ = tool;
    sync();
}

AnnotationPropertyEditor* AnnotationInspectorView::propertyEditor() const {
    // A selection brings its own editor; otherwise this is the defaults editor, which is null for
    // the guide and the backdrop.
    return selection_ ? selection_->propertyEditor() : defaultsEditor_;
}

AnnotationInspectorView::Shape AnnotationInspectorView::currentShape() const {
    Shape shape{.tool = tool_};
    // The order decides: backdrop wins even while annotations are selected, a selection wins over
    // the tool's defaults, and the guide is what remains.
    if (tool_ == AnnotationTool::backdrop) {
        shape.panel = Panel::backdrop;
    } else if (!vm_.selectedAnnotationIDs().isEmpty()) {
        shape.panel = Panel::selection;
        // With no single selected annotation, kind stays -1. Going from one selected item to
        // several therefore changes the Shape and rebuilds, while moving between two items of the
        // same kind only refreshes.
        if (const auto single = vm_.singleSelectedAnnotation()) shape.kind = int(single->kind.index());
    } else if (const auto defaults = vm_.defaultParameters(tool_)) {
        shape.panel = Panel::toolDefaults;
        shape.kind = int(defaults->kind.index());
    } else {
        shape.panel = Panel::selectEmpty;
        // Filled in for the guide alone, so switching the marquee does not rebuild the other
        // panels.
        shape.marquee = vm_.imageMarqueeActive();
    }
    return shape;
}

void AnnotationInspectorView::sync() {
    const Shape shape = currentShape();
    if (shape != shape_) {
        shape_ = shape;
        rebuild();
        return;
    }
    if (refreshContent_) refreshContent_();
}

void AnnotationInspectorView::rebuild() {
    if (content_) {
        // Possibly called from a click inside the old panel: let that click finish first.
        content_->hide();
        content_->deleteLater();
    }
    // These point into the old panel, which is about to be deleted. Clearing them all keeps the
    // accessors from returning parts that are no longer on show.
    defaultsEditor_ = nullptr;
    selection_ = nullptr;
    blurErase_ = nullptr;
    ruler_ = nullptr;
    counterReset_ = nullptr;
    // The old callback holds pointers into the old panel and must not outlive it. The backdrop
    // case sets no new one, so sync then has nothing to run.
    refreshContent_ = {};
    switch (shape_.panel) {
    case Panel::selection:
        selection_ = new AnnotationSelectionPanel(vm_, tool_, this);
        refreshContent_ = [panel = selection_] { panel->refresh(); };
        content_ = selection_;
        break;
    case Panel::selectEmpty: content_ = buildSelectEmpty(); break;
    case Panel::backdrop: content_ = new BackdropInspector(vm_, this); break;
    case Panel::toolDefaults: content_ = buildToolDefaults(); break;
    }
    // Index 0 puts the panel above the stretch added in the constructor.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, content_);
}

QWidget* AnnotationInspectorView::buildSelectEmpty() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // Taken from shape_, so the texts stay fixed for this panel; switching the marquee changes the
    // Shape and builds a new one.
    const bool marquee = shape_.marquee;
    auto* header = new StudioSectionHeader(
        L10n::text(marquee ? QStringLiteral("图像框选 (V)") : QStringLiteral("选择与编辑 (V)")), QString(), panel);
    column->addWidget(header);
    auto* guide = new StudioLabel(
        L10n::text(
            marquee
                ? QStringLiteral("拖动框选图像，点击复制底图文字，按住 Shift 取整行。按 V 返回标注选择。")
                : QStringLiteral(
                      "点击画布中的标注对象即可直接选中、拖拽移动或调整端点；在任意绘制工具下也可直接点击已有标注进行修改，在空白处拖拽则继续绘制新标注。双击文字可重新编辑内容。")),
        StudioTheme::Role::subtleText, StudioFonts::system(12), panel);
    guide->setWordWrap(true);
    column->addWidget(guide);
    // Only the count in the header changes in place. It covers all annotations, not just selected
    // ones.
    refreshContent_ = [this, header] {
        header->setTrailingText(L10n::text(QStringLiteral("%1$@ 个标注"), QString::number(vm_.annotations().size())));
    };
    refreshContent_();
    return panel;
}

QWidget* AnnotationInspectorView::buildToolDefaults() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // Where a selection's summary stands: deselecting leaves the editor in place under the pointer.
    column->addSpacing(AnnotationSelectionPanel::propertyEditorTop());
    // The dereference relies on currentShape, which picks toolDefaults only after finding defaults
    // for this tool.
    defaultsEditor_ = new AnnotationPropertyEditor(vm_, tool_, *vm_.defaultParameters(tool_), panel);
    column->addWidget(defaultsEditor_);
    // Stays empty for tools without an extra section that needs refreshing, the counter included;
    // the callback below tests for that.
    std::function<void()> refreshExtra;
    if (tool_ == AnnotationTool::blurErase) {
        blurErase_ = new BlurEraseTextPanel(vm_, panel);
        column->addWidget(blurErase_);
        refreshExtra = [extra = blurErase_] { extra->refresh(); };
    } else if (tool_ == AnnotationTool::ruler) {
        ruler_ = new RulerModePanel(vm_, panel);
        column->addWidget(ruler_);
        refreshExtra = [extra = ruler_] { extra->refresh(); };
    } else if (tool_ == AnnotationTool::counter) {
        auto* reset = new StudioBorderedButton(panel);
        reset->setLabel(L10n::text(QStringLiteral("序号归 1")));
        reset->setAccessibleName(reset->label());
        connect(reset, &QAbstractButton::clicked, this, [this] { vm_.setNextCounterNumber(1); });
        column->addWidget(reset, 0, Qt::AlignLeft);
        counterReset_ = reset;
    }
    // The editor and the extra refresh are captured by value, while the defaults are read anew at
    // each call. If the tool has none by then, the editor keeps its last values.
    refreshContent_ = [this, editor = defaultsEditor_, refreshExtra] {
        if (const auto defaults = vm_.defaultParameters(tool_)) editor->refresh(*defaults);
        if (refreshExtra) refreshExtra();
    };
    return panel;
}
