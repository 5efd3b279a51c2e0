// The rows of each annotation kind's section of AnnotationPropertyEditor.
#include "Views/Editor/AnnotationPropertyEditor.h"

#include "Models/L10n.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Editor/AnnotationInspectorRules.h"
#include "Views/Editor/BlurModePicker.h"
#include "Views/Editor/ColorPaletteRow.h"

#include <QHBoxLayout>

using namespace AnnotationKinds;
namespace Rules = AnnotationInspectorRules;

namespace {

// Builds the QString from a UTF-8 literal. The Chinese text serves as the lookup key, so changing
// a literal changes which translation is found, not only the wording. Labels given to picker
// directly go through L10n::text first, because that parameter takes finished labels rather than
// keys.
QString key(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// Each row pairs a getter with a setter, and both read item_ when they run, not when the row is
// built. A setter therefore starts from the latest refreshed snapshot, and changing the colour
// keeps a bend that was dragged on the canvas in the meantime.
void AnnotationPropertyEditor::buildArrow() {
    header(key("箭头 / 直线"));
    // The body, head and dash setters skip edit() and pass on the whole payload that the rule
    // function returns. A new style may need more than one field to change, and that decision
    // stays in AnnotationInspectorRules.
    enumPicker<ArrowBodyStyle>(
        key("箭身造型"), key("箭身造型"), [this] { return payload<ArrowLine>().bodyStyle; },
        [this](ArrowBodyStyle body) { applyKindEdit(Rules::withBody(payload<ArrowLine>(), body)); });
    enumPicker<ArrowHeadStyle>(
        key("箭头样式"), key("箭头样式"), [this] { return payload<ArrowLine>().arrowHead; },
        [this](ArrowHeadStyle head) { applyKindEdit(Rules::withHead(payload<ArrowLine>(), head)); });
    enumPicker<LineDashStyle>(
        key("线条样式"), key("线型"), [this] { return payload<ArrowLine>().dash; },
        [this](LineDashStyle dash) { applyKindEdit(Rules::withDash(payload<ArrowLine>(), dash)); });
    // The option numbers are lower bound, upper bound, step, unit, decimals and reset value: 1 to
    // 24 px in whole pixels, going back to 4.
    slider(
        key("粗细"), sliderOptions(1, 24, 1, QStringLiteral(" px"), 0, 4),
        [this] { return payload<ArrowLine>().strokeWidth; },
        [this](double v) { edit<ArrowLine>([v](ArrowLine& k) { k.strokeWidth = v; }); });
    colorRow(
        key("颜色"), {}, [this] { return payload<ArrowLine>().color; },
        [this](const RGBAColor& c) { edit<ArrowLine>([c](ArrowLine& k) { k.color = c; }); });
    // A bend offset of (0, 0) is the straight line. This button and the hint below test isBent in
    // opposite senses, so exactly one of the two applies to a given snapshot.
    actionButton(
        key("拉直弯曲弧线"), QStringLiteral("line.diagonal"),
        [this] { edit<ArrowLine>([](ArrowLine& k) { k.bendOffset = QPointF(0, 0); }); },
        [this] { return Rules::isBent(payload<ArrowLine>()); });
    hint(key("提示：拖动箭头中点橙色菱形手柄可将其拉弯成弧线，双击中点拉直。"),
         [this] { return !Rules::isBent(payload<ArrowLine>()); });
}

void AnnotationPropertyEditor::buildShape() {
    header(key("形状"));
    // The order must match the picker's labels: index 0 is the rectangle, index 1 the ellipse. The
    // setter keeps its own copy of the array because it runs long after this method has returned.
    const std::array choices{ShapeKind::roundedRectangle, ShapeKind::ellipse};
    // The getter gives 1 for an ellipse and 0 for whatever else shownShapeKind returns, so some
    // segment is selected for every kind. Picking index 0 stores roundedRectangle even when the
    // shape held another non-ellipse kind.
    picker(
        {}, key("形状"), {L10n::text(key("矩形")), L10n::text(key("椭圆"))},
        [this] { return Rules::shownShapeKind(payload<Shape>().shapeKind) == ShapeKind::ellipse ? 1 : 0; },
        [this, choices](int index) { edit<Shape>([&](Shape& k) { k.shapeKind = choices[std::size_t(index)]; }); });
    slider(
        key("圆角半径"), sliderOptions(0, 60, 2, QStringLiteral(" px"), 0, 0),
        [this] { return Rules::shownCornerRadius(payload<Shape>()); },
        [this](double v) {
        // The row is offered for every kind except the ellipse, so a radius can be set on a shape
        // that is not yet a roundedRectangle. Writing the kind together with the radius keeps the
        // two consistent and makes them one edit.
        edit<Shape>([v](Shape& k) {
            k.cornerRadius = v;
            k.shapeKind = ShapeKind::roundedRectangle;
        });
        },
        [this] { return payload<Shape>().shapeKind != ShapeKind::ellipse; });
    slider(
        key("描边粗细"), sliderOptions(1, 24, 1, QStringLiteral(" px"), 0, 4),
        [this] { return payload<Shape>().strokeWidth; },
        [this](double v) { edit<Shape>([v](Shape& k) { k.strokeWidth = v; }); });
    colorRow(
        key("描边颜色"), {}, [this] { return payload<Shape>().strokeColor; },
        [this](const RGBAColor& c) { edit<Shape>([c](Shape& k) { k.strokeColor = c; }); });
    // This row is not made by colorRow, so both directions are wired by hand: colorEdited writes
    // the fill into the payload, and the update function given to addRow brings a refreshed fill
    // back into the control.
    auto* fill = new BackgroundColorPickerRow(L10n::text(key("内部填充")), true, this);
    fill->setAccessibleName(L10n::text(key("内部填充")));
    connect(fill, &BackgroundColorPickerRow::colorEdited, this,
            [this](const RGBAColor& c) { edit<Shape>([c](Shape& k) { k.fillColor = c; }); });
    addRow(fill, [this, fill] { fill->setColor(payload<Shape>().fillColor); });
}

void AnnotationPropertyEditor::buildText() {
    header(key("文字气泡"));
    // Serves both as the toggle's getter and as the visibility test of the rows below. It reads
    // the payload on every call, so those rows follow the toggle after a refresh.
    const auto bubble = [this] { return payload<Text>().showBackground; };
    toggle(key("气泡背景（支持拉出指向尖角）"), bubble, [this](bool on) {
        // Switching the bubble off also drops its pointer tip in the same edit. Switching it on
        // again therefore starts with a plain bubble, not with the old tip.
        edit<Text>([on](Text& k) {
            k.showBackground = on;
            if (!on) k.pointerTip.reset();
        });
    });
    // The segments run opposite to the bool: index 0 means a border and index 1 means none, so the
    // getter and the setter both have to invert in the same way.
    picker(
        key("气泡外描边"), key("外描边"), {L10n::text(key("白边")), L10n::text(key("无边"))},
        [this] { return payload<Text>().showBorder ? 0 : 1; },
        [this](int index) { edit<Text>([index](Text& k) { k.showBorder = index == 0; }); }, bubble);
    // Offered only while the bubble is off. Turning the bubble on hides the row but leaves
    // hasOutline as it was, so the choice is back when the bubble goes away.
    toggle(
        key("文字对比描边"), [this] { return payload<Text>().hasOutline; },
        [this](bool on) { edit<Text>([on](Text& k) { k.hasOutline = on; }); }, [bubble] { return !bubble(); });
    slider(
        key("字号"), sliderOptions(12, 120, 2, QStringLiteral(" px"), 0, 24),
        [this] { return payload<Text>().fontSize; },
        [this](double v) { edit<Text>([v](Text& k) { k.fontSize = v; }); });
    toggle(
        key("加粗"), [this] { return payload<Text>().isBold; },
        [this](bool on) { edit<Text>([on](Text& k) { k.isBold = on; }); });
    colorRow(
        key("气泡底色"), {}, [this] { return payload<Text>().backgroundColor; },
        [this](const RGBAColor& c) { edit<Text>([c](Text& k) { k.backgroundColor = c; }); }, bubble);
    colorRow(
        key("文字颜色"), {}, [this] { return payload<Text>().textColor; },
        [this](const RGBAColor& c) { edit<Text>([c](Text& k) { k.textColor = c; }); });
    // An empty maxWidth stands for the automatic width, so clearing it also removes the reason to
    // show this button.
    actionButton(
        key("恢复自动单行宽度"), {}, [this] { edit<Text>([](Text& k) { k.maxWidth.reset(); }); },
        [this] { return payload<Text>().maxWidth.has_value(); });
    // With the bubble on, either this button or the hint below applies, depending on whether a tip
    // exists. With the bubble off, neither does.
    actionButton(
        key("收回气泡指向尖角"), QStringLiteral("arrow.uturn.backward"),
        [this] { edit<Text>([](Text& k) { k.pointerTip.reset(); }); },
        [this, bubble] { return bubble() && payload<Text>().pointerTip.has_value(); });
    hint(key("提示：拖动底边橙色圆点可向任意方向拉出气泡尖角，拖回框内收回；拖右侧竖条可调换行宽度。"),
         [this, bubble] { return bubble() && !payload<Text>().pointerTip; });
    // Text can be edited only in an annotation that exists, so the button needs a single
    // selection. With none, item_ holds just the tool's defaults. It also goes away while an edit
    // is already running. The click passes item_ as it is at that moment.
    auto* editText = actionButton(
        key("编辑文字内容（Enter）"), {}, [this] { vm_.beginEditingExistingText(item_); },
        [this] { return vm_.singleSelectedAnnotation().has_value() && !vm_.isEditingText(); });
    editText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Setting an alignment works only for a widget that is already in this layout, so the call has
    // to come after actionButton. Left alignment with a Preferred width keeps the button at its
    // natural size instead of stretching it across the column.
    column_->setAlignment(editText, Qt::AlignLeft);
}

void AnnotationPropertyEditor::buildCounter() {
    header(key("步骤序号"));
    // A stepper: its label carries the number; the buttons stop at 1 and 999.
    auto* stepper = new QWidget(this);
    stepper->setObjectName(QStringLiteral("counterStepper"));
    auto* row = new QHBoxLayout(stepper);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* label = new StudioLabel({}, StudioTheme::Role::primaryText, StudioFonts::system(12), stepper);
    row->addWidget(label);
    row->addStretch();
    auto* down = new StudioBorderedButton(stepper);
    down->setObjectName(QStringLiteral("stepDown"));
    down->setLabel(QStringLiteral("−"));
    auto* up = new StudioBorderedButton(stepper);
    up->setObjectName(QStringLiteral("stepUp"));
    up->setLabel(QStringLiteral("+"));
    row->addWidget(down);
    row->addWidget(up);
    // Clamps first and writes only a real change. At 1, a step of -1 gives 0, which is clamped
    // back to 1, so no edit is made. A stored 1500 would drop to 999 on the first press of either
    // button.
    const auto step = [this](qint64 delta) {
        const qint64 next = std::clamp<qint64>(payload<Counter>().number + delta, 1, 999);
        if (next != payload<Counter>().number) edit<Counter>([next](Counter& k) { k.number = next; });
    };
    // clicked carries a bool, so a small lambda drops it and supplies the direction instead. Each
    // connection holds its own copy of step, which stays usable after this method ends.
    connect(down, &QAbstractButton::clicked, this, [step] { step(-1); });
    connect(up, &QAbstractButton::clicked, this, [step] { step(1); });
    // Runs on refresh, so the label and the enabled states follow the stored number whichever way
    // it changed. The limits must match the clamp in step, or a button could be enabled and do
    // nothing.
    addRow(stepper, [this, label, down, up] {
        const qint64 number = payload<Counter>().number;
        label->setText(L10n::text(key("序号值：%1$@"), QString::number(number)));
        down->setEnabled(number > 1);
        up->setEnabled(number < 999);
    });
    // As with the text border, index 0 is showBorder true and index 1 is false.
    picker(
        key("徽章边框"), key("徽章边框"), {L10n::text(key("白边")), L10n::text(key("无边"))},
        [this] { return payload<Counter>().showBorder ? 0 : 1; },
        [this](int index) { edit<Counter>([index](Counter& k) { k.showBorder = index == 0; }); });
    enumPicker<CounterShape>(
        {}, key("形状"), [this] { return payload<Counter>().shape; },
        [this](CounterShape shape) { edit<Counter>([shape](Counter& k) { k.shape = shape; }); });
    slider(
        key("徽章半径"), sliderOptions(12, 48, 2, QStringLiteral(" px"), 0, 18),
        [this] { return payload<Counter>().radius; },
        [this](double v) { edit<Counter>([v](Counter& k) { k.radius = v; }); });
    colorRow(
        key("徽章底色"), {}, [this] { return payload<Counter>().fillColor; },
        [this](const RGBAColor& c) { edit<Counter>([c](Counter& k) { k.fillColor = c; }); });
    colorRow(
        key("数字颜色"), {}, [this] { return payload<Counter>().textColor; },
        [this](const RGBAColor& c) { edit<Counter>([c](Counter& k) { k.textColor = c; }); });
    // Clears the optional tail tip. The hint below tests the opposite condition, so the panel
    // explains how to pull a tail out until there is one to take back.
    actionButton(
        key("收回指向尖角"), QStringLiteral("arrow.uturn.backward"),
        [this] { edit<Counter>([](Counter& k) { k.tailTip.reset(); }); },
        [this] { return payload<Counter>().tailTip.has_value(); });
    hint(key("提示：拖动徽章边缘橙色圆点可随时拉出水滴形指向尖角，拖回徽章内收回。"),
         [this] { return !payload<Counter>().tailTip; });
}

// Shared by the kinds whose payload has strokeWidth, opacity and color fields. The caller supplies
// the texts, ranges and palette, since these may differ between kinds while the wiring does not.
template <typename Stroke>
void AnnotationPropertyEditor::buildStroke(const QString& title, const QString& widthKey,
                                           const StudioSliderRow::Options& width, const QString& opacityKey,
                                           const StudioSliderRow::Options& opacity, const QString& colorKey,
                                           std::span<const RGBAColor> colors) {
    header(title);
    slider(
        widthKey, width, [this] { return payload<Stroke>().strokeWidth; },
        [this](double v) { edit<Stroke>([v](Stroke& k) { k.strokeWidth = v; }); });
    // The field is a fraction but the options are in percent: an opacity of 0.4 is shown as 40,
    // and moving the slider to 75 stores 0.75.
    percentSlider(
        opacityKey, opacity, [this] { return payload<Stroke>().opacity; },
        [this](double v) { edit<Stroke>([v](Stroke& k) { k.opacity = v; }); });
    colorRow(
        colorKey, colors, [this] { return payload<Stroke>().color; },
        [this](const RGBAColor& c) { edit<Stroke>([c](Stroke& k) { k.color = c; }); });
}

// The template body is in this source file, so callers elsewhere link only against the
// instantiations listed here. Another stroke kind needs its own line.
template void AnnotationPropertyEditor::buildStroke<Freehand>(const QString&, const QString&,
                                                              const StudioSliderRow::Options&, const QString&,
                                                              const StudioSliderRow::Options&, const QString&,
                                                              std::span<const RGBAColor>);
template void AnnotationPropertyEditor::buildStroke<Highlighter>(const QString&, const QString&,
                                                                 const StudioSliderRow::Options&, const QString&,
                                                                 const StudioSliderRow::Options&, const QString&,
                                                                 std::span<const RGBAColor>);

void AnnotationPropertyEditor::buildBlurErase() {
    header(key("模糊 / 擦除"));
    auto* mode = new BlurModePicker(this);
    // The mode picker is a custom widget, so its signal and its update function are connected here
    // instead of by one of the row helpers.
    connect(mode, &BlurModePicker::modeChosen, this,
            [this](BlurEraseMode m) { edit<BlurErase>([m](BlurErase& k) { k.mode = m; }); });
    addRow(mode, [this, mode] { mode->setMode(payload<BlurErase>().mode); });
    // Shown only for modes in which the rules say strength matters. The stored strength survives a
    // change of mode, because the mode setter touches nothing else.
    percentSlider(
        key("强度"), sliderOptions(10, 100, 5, QStringLiteral("%"), 0, 45),
        [this] { return payload<BlurErase>().strength; },
        [this](double v) { edit<BlurErase>([v](BlurErase& k) { k.strength = v; }); },
        [this] { return Rules::showsStrength(payload<BlurErase>().mode); });
}

void AnnotationPropertyEditor::buildMagnifier() {
    header(key("放大镜"));
    // The limits 1.5 and 4 are only the starting range. Before each shown value the range is set
    // again from a rule that takes the current zoom, so range and value have to be updated in that
    // order. Steps of 0.25 need the two decimals.
    slider(
        key("放大倍率"), sliderOptions(1.5, 4, 0.25, QStringLiteral("×"), 2, 2),
        [this] { return payload<Magnifier>().zoom; },
        [this](double v) { edit<Magnifier>([v](Magnifier& k) { k.zoom = v; }); }, {},
        [this] { return Rules::magnifierZoomRange(payload<Magnifier>().zoom); });
    // Follows the same scheme as the zoom, with the range worked out from the current radius. The
    // empty argument before it is the visibility test, which this row does without.
    slider(
        key("镜面半径"), sliderOptions(32, 300, 4, QStringLiteral(" px"), 0, 85),
        [this] { return payload<Magnifier>().radius; },
        [this](double v) { edit<Magnifier>([v](Magnifier& k) { k.radius = v; }); }, {},
        [this] { return Rules::magnifierRadiusRange(payload<Magnifier>().radius); });
    toggle(
        key("圆角方形镜框"), [this] { return payload<Magnifier>().isRoundedRect; },
        [this](bool on) { edit<Magnifier>([on](Magnifier& k) { k.isRoundedRect = on; }); });
    toggle(
        key("柔和投影"), [this] { return payload<Magnifier>().hasShadow; },
        [this](bool on) { edit<Magnifier>([on](Magnifier& k) { k.hasShadow = on; }); });
    slider(
        key("边框粗细"), sliderOptions(1, 12, 1, QStringLiteral(" px"), 0, 4),
        [this] { return payload<Magnifier>().borderWidth; },
        [this](double v) { edit<Magnifier>([v](Magnifier& k) { k.borderWidth = v; }); });
    colorRow(
        key("边框颜色"), {}, [this] { return payload<Magnifier>().borderColor; },
        [this](const RGBAColor& c) { edit<Magnifier>([c](Magnifier& k) { k.borderColor = c; }); });
    // The link is looked up in the view model by annotation id and is not a payload field. That is
    // why disconnecting calls the view model instead of edit(), and why the button and the hint
    // ask again each time.
    const auto linked = [this] { return vm_.linkedMagnifier(item_.id).has_value(); };
    auto* unlink = actionButton(
        key("断开连接"), {}, [this] { vm_.disconnectMagnifier(item_.id); }, linked);
    unlink->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column_->setAlignment(unlink, Qt::AlignLeft);
    hint(
        key("拖动镜框顶部的橙色手柄到另一镜框，连接取样框和放大框。"), [linked] { return !linked(); }, 10);
}

// The two rows write to different places. The shape goes through edit() into the snapshot's
// payload, while the dimming is read from and written to the view model, so it does not depend on
// which spotlight item_ holds.
void AnnotationPropertyEditor::buildSpotlight() {
    header(key("聚光灯"));
    enumPicker<SpotlightShape>(
        {}, key("形状"), [this] { return payload<Spotlight>().shape; },
        [this](SpotlightShape shape) { edit<Spotlight>([shape](Spotlight& k) { k.shape = shape; }); });
    // The dimming belongs to the document and is shared by all its spotlights.
    percentSlider(
        key("压暗强度"), sliderOptions(15, 85, 5, QStringLiteral("%"), 0, 55),
        [this] { return vm_.spotlightDimOpacity(); }, [this](double v) { vm_.setSpotlightDimOpacity(v); });
}

void AnnotationPropertyEditor::buildRuler() {
    header(key("标尺"));
    QStringList labels;
    // The segments take the order of allCases, and the setter uses the segment index to look up
    // the same array. The labels are passed to picker as they come from label().
    for (const RulerScaleFactor factor : RulerScaleFactors::allCases) labels << RulerScaleFactors::label(factor);
    // The getter does not search allCases: it maps x1 to 0 and any other factor to 1. It agrees
    // with the setter only while x1 comes first and a single other factor follows it.
    picker(
        {}, key("倍率"), labels, [this] { return payload<Ruler>().scaleFactor == RulerScaleFactor::x1 ? 0 : 1; },
        [this](int index) {
        const RulerScaleFactor factor = RulerScaleFactors::allCases[std::size_t(index)];
        edit<Ruler>([factor](Ruler& k) { k.scaleFactor = factor; });
        });
    colorRow(
        key("颜色"), {}, [this] { return payload<Ruler>().color; },
        [this](const RGBAColor& c) { edit<Ruler>([c](Ruler& k) { k.color = c; }); });
}
