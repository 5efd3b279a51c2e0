/*
 * Operates the inspector's controls as a user would and checks what reaches the editor. A control
 * is found by its translated title among the visible widgets, then clicked or dragged, and the
 * checks read the stored annotation, the tool defaults and the undo history. With exactly one
 * annotation selected an edit goes to that annotation and records a step; otherwise it goes to the
 * tool's defaults. Panels are replaced when tool or selection changes, so widgets are looked up
 * again after such a change, while edits inside a property editor keep it in place.
 */
#include "Views/Editor/AnnotationInspectorView.h"

#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "State/Editor/EditorTestSupport.h"
#include "State/Editor/HoverReadoutState.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioColorPanelButton.h"
#include "Views/Common/StudioColorPanelCoordinator.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Editor/AnnotationPalettes.h"
#include "Views/Editor/AnnotationPropertyEditor.h"
#include "Views/Editor/AnnotationSelectionPanel.h"
#include "Views/Editor/BlurEraseTextPanel.h"
#include "Views/Editor/BlurModePicker.h"
#include "Views/Editor/ColorPaletteRow.h"
#include "Views/Editor/RulerModePanel.h"
#include "Views/Editor/ChoiceChip.h"
#include "Views/Editor/SegmentedChoice.h"

#include <QLayout>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QComboBox>
#include <QPointer>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace AnnotationKinds;
using namespace EditorTestSupport;

namespace {

// The key is itself looked up, so the tests compare translated text and do not depend on the
// current interface language.
QString tr(const char* key) { return L10n::text(QString::fromUtf8(key)); }

// The shown control with this title (looked up), or null.
template <typename W>
W* shown(const QWidget* root, const char* key) {
    for (W* widget : root->findChildren<W*>()) {
        // Visibility is judged relative to the root, so a control can be found although the view
        // was never shown on screen. A hidden row counts as absent, which many tests rely on.
        if (widget->accessibleName() == tr(key) && widget->isVisibleTo(root)) return widget;
    }
    return nullptr;
}

// Moves a slider row's knob to a value, as a drag would pass through it.
void drag(StudioSliderRow* row, double value) {
    // The slider works in whole steps from 0 to its resolution, so the value is first turned into
    // a share of the row's range: 50 in a range of 0 to 100 is half way. The knob may land
    // slightly beside the value, and the row's own rounding has to absorb that.
    const double fraction = (value - row->lower()) / (row->upper() - row->lower());
    row->slider()->setValue(int(std::round(fraction * StudioSliderRow::sliderResolution)));
}

// Chooses a mode in the pop-up as a person does: the item becomes current, then it is activated.
void chooseMode(BlurModePicker* picker, BlurEraseMode mode) {
    QComboBox* combo = picker->comboBox();
    const int index = combo->findData(int(mode));
    combo->setCurrentIndex(index);
    // QComboBox sends this signal for a user's choice but not for setCurrentIndex, so it has to be
    // sent by hand.
    emit combo->activated(index);
}

// A fatal check in here ends this helper but not the test that called it. A click returns from the
// loop, so reaching the end means that no segment had the title.
void clickSegment(const QWidget* root, const char* pickerKey, const char* segmentKey) {
    auto* picker = shown<SegmentedChoice>(root, pickerKey);
    ASSERT_NE(picker, nullptr) << pickerKey;
    for (QAbstractButton* segment : picker->segments()) {
        if (segment->accessibleName() == tr(segmentKey)) return segment->click();
    }
    FAIL() << segmentKey;
}

QString lastUndo(const EditorViewModel& editor) {
    return editor.document()->undoStack.empty() ? QString() : editor.document()->undoStack.back().label;
}

std::size_t undoCount(const EditorViewModel& editor) { return editor.document()->undoStack.size(); }

AnnotationItem counter(qint64 number = 5) {
    return {
        QUuid::createUuid(),
        Counter{{20, 20}, std::nullopt, number, 18, CounterShape::circle, RGBAColor::white(), RGBAColor::black(), true},
        std::nullopt};
}

AnnotationItem shape(ShapeKind kind) {
    return {QUuid::createUuid(), Shape{{5, 5, 40, 30}, kind, 6, 4, RGBAColor::black(), RGBAColor::transparent()},
            std::nullopt};
}

AnnotationItem text(bool bubble, std::optional<QPointF> tip) {
    return {QUuid::createUuid(),
            Text{{10, 10},
                 QStringLiteral("hi"),
                 120.0,
                 24,
                 true,
                 RGBAColor::white(),
                 RGBAColor::black(),
                 bubble,
                 true,
                 false,
                 tip},
            std::nullopt};
}

// An editor with an image, one annotation selected and the select tool's inspector.
struct Selected : EditorFixture {
    // The view is a member, so it is built before this body runs: it first sees an editor without
    // image or selection and must follow both changes. Being declared last, it is also destroyed
    // before the editor it refers to.
    explicit Selected(const AnnotationItem& item) : item(item) {
        load();
        editor.addAnnotation(item, true);
    }
    // Valid only while exactly one annotation is selected, since the result is dereferenced
    // unchecked. It returns a copy, so a value read earlier does not change with later edits.
    AnnotationItem stored() const { return *editor.singleSelectedAnnotation(); }
    template <typename K>
    K payload() const {
        // Throws if the selected annotation is of another kind, which fails the test.
        return std::get<K>(stored().kind);
    }
    AnnotationItem item;
    AnnotationInspectorView view{editor, AnnotationTool::select};
};

TEST(AnnotationInspectorViewTest, DispatchFollowsToolAndSelection) {
    EditorFixture f;
    f.load();
    const AnnotationItem one = arrow();
    f.editor.addAnnotation(one, false);
    f.editor.addAnnotation(arrow(), false);
    using Panel = AnnotationInspectorView::Panel;
    struct Case {
        AnnotationTool tool;
        int selected;
        Panel panel;
        bool counterReset, rulerPanel, blurPanel;
    };
    // A selection takes the place of the tool's defaults and hides the tool's extra section.
    // Backdrop is the exception: its panel stays even with an annotation selected.
    const Case cases[] = {
        {AnnotationTool::select, 0, Panel::selectEmpty, false, false, false},
        {AnnotationTool::select, 1, Panel::selection, false, false, false},
        {AnnotationTool::arrowLine, 0, Panel::toolDefaults, false, false, false},
        {AnnotationTool::counter, 0, Panel::toolDefaults, true, false, false},
        {AnnotationTool::counter, 2, Panel::selection, false, false, false},
        {AnnotationTool::ruler, 0, Panel::toolDefaults, false, true, false},
        {AnnotationTool::blurErase, 0, Panel::toolDefaults, false, false, true},
        {AnnotationTool::blurErase, 1, Panel::selection, false, false, false},
        {AnnotationTool::backdrop, 1, Panel::backdrop, false, false, false},
    };
    AnnotationInspectorView view(f.editor, AnnotationTool::select);
    for (const Case& c : cases) {
        // One view serves all the cases, so each row also checks that the sections of the row
        // before have gone.
        view.setTool(c.tool);
        QSet<QUuid> ids;
        for (int i = 0; i < c.selected; ++i) ids.insert(f.editor.annotations()[std::size_t(i)].id);
        f.editor.setSelectedAnnotationIDs(ids);
        // Tool and selection count share one number in the trace: tool 3 with 2 selected reads 32.
        SCOPED_TRACE(int(c.tool) * 10 + c.selected);
        EXPECT_EQ(view.panel(), c.panel);
        EXPECT_EQ(view.counterResetButton() != nullptr, c.counterReset);
        EXPECT_EQ(view.rulerInspector() != nullptr, c.rulerPanel);
        EXPECT_EQ(view.blurEraseInspector() != nullptr, c.blurPanel);
    }
    // Two selected: a count title, no property editor, no layer row.
    view.setTool(AnnotationTool::select);
    f.editor.setSelectedAnnotationIDs({f.editor.annotations()[0].id, f.editor.annotations()[1].id});
    ASSERT_NE(view.selectionPanel(), nullptr);
    EXPECT_EQ(view.selectionPanel()->titleLabel()->text(),
              L10n::text(QStringLiteral("已选中 %1$@ 个标注"), QStringLiteral("2")));
    EXPECT_EQ(view.propertyEditor(), nullptr);
    EXPECT_FALSE(view.selectionPanel()->layerRow()->isVisibleTo(&view));
    // An id that names no annotation: the fallback name, the layer row, still no editor.
    f.editor.setSelectedAnnotationIDs({QUuid::createUuid()});
    EXPECT_EQ(view.selectionPanel()->titleLabel()->text(), L10n::text(QStringLiteral("已选中：%1$@"), tr("标注")));
    EXPECT_TRUE(view.selectionPanel()->layerRow()->isVisibleTo(&view));
    EXPECT_EQ(view.propertyEditor(), nullptr);
}

TEST(AnnotationInspectorViewTest, EmptySelectionPanelFollowsTheMarquee) {
    EditorFixture f;
    f.load();
    f.editor.addAnnotation(arrow(), false);
    AnnotationInspectorView view(f.editor, AnnotationTool::select);
    // Looked up on every call, because the content can be replaced when the mode changes.
    auto header = [&] { return view.content()->findChild<StudioSectionHeader*>(); };
    EXPECT_EQ(header()->trailingLabel()->text(), L10n::text(QStringLiteral("%1$@ 个标注"), QStringLiteral("1")));
    // Direct children only, so that labels inside the section header are not mistaken for the
    // guide text.
    const QString guide = view.content()->findChild<StudioLabel*>(QString(), Qt::FindDirectChildrenOnly)->text();
    f.editor.activateSelectionTool();  // select again: the image marquee
    ASSERT_TRUE(f.editor.imageMarqueeActive());
    auto labels = view.content()->findChildren<StudioLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), tr("拖动框选图像，点击复制底图文字，按住 Shift 取整行。按 V 返回标注选择。"));
    EXPECT_NE(labels[0]->text(), guide);
}

// Every control of every kind, through both branches of the edit rule: with nothing selected it
// becomes the tool's default (no undo step), with the annotation selected it changes that
// annotation in one undo step.
TEST(AnnotationInspectorViewTest, EveryControlWritesDefaultsOrTheSelection) {
    using Act = std::function<void(QWidget*)>;
    // These helpers build the action for a row of the table. They do not check that the control
    // was found, so a wrong title crashes the test instead of failing a check.
    const auto slide = [](const char* title, double value) {
        return Act([=](QWidget* editor) { drag(shown<StudioSliderRow>(editor, title), value); });
    };
    const auto segment = [](const char* picker, const char* choice) {
        return Act([=](QWidget* editor) { clickSegment(editor, picker, choice); });
    };
    const auto swatch = [](const char* row, std::size_t index) {
        return Act([=](QWidget* editor) { shown<ColorPaletteRow>(editor, row)->swatches()[index]->click(); });
    };
    const auto check = [](const char* title) {
        return Act([=](QWidget* editor) { shown<QCheckBox>(editor, title)->click(); });
    };
    struct Case {
        AnnotationTool tool;
        const char* control;
        Act act;
        std::function<bool(const AnnotationKind&)> holds;
    };
    const auto& P = AnnotationPalettes::palette;
    // Each target must differ from the tool's default, or the test could not tell a working
    // control from a dead one. That is why the bold, border and shadow rows expect the flag to
    // turn off. Percent sliders take 0 to 100 but store a fraction: 50 is kept as 0.5.
    const Case cases[] = {
        {AnnotationTool::arrowLine, "粗细", slide("粗细", 9),
         [](const AnnotationKind& k) { return std::get<ArrowLine>(k).strokeWidth == 9; }},
        {AnnotationTool::arrowLine, "颜色", swatch("颜色", 3),
         [&](const AnnotationKind& k) { return std::get<ArrowLine>(k).color == P[3]; }},
        {AnnotationTool::arrowLine, "线型", segment("线型", "点状线"),
         [](const AnnotationKind& k) { return std::get<ArrowLine>(k).dash == LineDashStyle::dotted; }},
        {AnnotationTool::rectangle, "描边粗细", slide("描边粗细", 7),
         [](const AnnotationKind& k) { return std::get<Shape>(k).strokeWidth == 7; }},
        {AnnotationTool::rectangle, "描边颜色", swatch("描边颜色", 5),
         [&](const AnnotationKind& k) { return std::get<Shape>(k).strokeColor == P[5]; }},
        {AnnotationTool::rectangle, "形状", segment("形状", "椭圆"),
         [](const AnnotationKind& k) { return std::get<Shape>(k).shapeKind == ShapeKind::ellipse; }},
        {AnnotationTool::rectangle, "圆角半径", slide("圆角半径", 12),
         [](const AnnotationKind& k) { return std::get<Shape>(k).cornerRadius == 12; }},
        {AnnotationTool::rectangle, "内部填充",
         [](QWidget* e) { shown<BackgroundColorPickerRow>(e, "内部填充")->presetButtons()[3]->click(); },
         [](const AnnotationKind& k) { return std::get<Shape>(k).fillColor == RGBAColor::darkGray(); }},
        {AnnotationTool::text, "字号", slide("字号", 40),
         [](const AnnotationKind& k) { return std::get<Text>(k).fontSize == 40; }},
        {AnnotationTool::text, "加粗", check("加粗"),
         [](const AnnotationKind& k) { return !std::get<Text>(k).isBold; }},
        {AnnotationTool::text, "文字颜色", swatch("文字颜色", 0),
         [&](const AnnotationKind& k) { return std::get<Text>(k).textColor == P[0]; }},
        {AnnotationTool::text, "气泡底色", swatch("气泡底色", 4),
         [&](const AnnotationKind& k) { return std::get<Text>(k).backgroundColor == P[4]; }},
        {AnnotationTool::text, "外描边", segment("外描边", "无边"),
         [](const AnnotationKind& k) { return !std::get<Text>(k).showBorder; }},
        {AnnotationTool::counter, "徽章半径", slide("徽章半径", 30),
         [](const AnnotationKind& k) { return std::get<Counter>(k).radius == 30; }},
        {AnnotationTool::counter, "形状", segment("形状", "圆角方形"),
         [](const AnnotationKind& k) { return std::get<Counter>(k).shape == CounterShape::roundedSquare; }},
        {AnnotationTool::counter, "徽章边框", segment("徽章边框", "无边"),
         [](const AnnotationKind& k) { return !std::get<Counter>(k).showBorder; }},
        {AnnotationTool::counter, "徽章底色", swatch("徽章底色", 2),
         [&](const AnnotationKind& k) { return std::get<Counter>(k).fillColor == P[2]; }},
        {AnnotationTool::counter, "数字颜色", swatch("数字颜色", 7),
         [&](const AnnotationKind& k) { return std::get<Counter>(k).textColor == P[7]; }},
        {AnnotationTool::freehand, "线宽", slide("线宽", 9),
         [](const AnnotationKind& k) { return std::get<Freehand>(k).strokeWidth == 9; }},
        {AnnotationTool::freehand, "不透明度", slide("不透明度", 50),
         [](const AnnotationKind& k) { return std::get<Freehand>(k).opacity == 0.5; }},
        {AnnotationTool::freehand, "颜色", swatch("颜色", 1),
         [&](const AnnotationKind& k) { return std::get<Freehand>(k).color == P[1]; }},
        {AnnotationTool::highlighter, "笔刷宽度", slide("笔刷宽度", 40),
         [](const AnnotationKind& k) { return std::get<Highlighter>(k).strokeWidth == 40; }},
        {AnnotationTool::highlighter, "透明度", slide("透明度", 30),
         [](const AnnotationKind& k) { return std::get<Highlighter>(k).opacity == 0.3; }},
        {AnnotationTool::highlighter, "荧光色", swatch("荧光色", 3),
         [](const AnnotationKind&
                k) { return std::get<Highlighter>(k).color == AnnotationPalettes::highlighterPalette[3]; }},
        {AnnotationTool::blurErase, "强度", slide("强度", 80),
         [](const AnnotationKind& k) { return std::get<BlurErase>(k).strength == 0.8; }},
        {AnnotationTool::blurErase, "模式",
         [](QWidget* e) { chooseMode(e->findChild<BlurModePicker*>(), BlurEraseMode::opaque); },
         [](const AnnotationKind& k) { return std::get<BlurErase>(k).mode == BlurEraseMode::opaque; }},
        {AnnotationTool::magnifier, "放大倍率", slide("放大倍率", 3),
         [](const AnnotationKind& k) { return std::get<Magnifier>(k).zoom == 3; }},
        {AnnotationTool::magnifier, "镜面半径", slide("镜面半径", 120),
         [](const AnnotationKind& k) { return std::get<Magnifier>(k).radius == 120; }},
        {AnnotationTool::magnifier, "圆角方形镜框", check("圆角方形镜框"),
         [](const AnnotationKind& k) { return std::get<Magnifier>(k).isRoundedRect; }},
        {AnnotationTool::magnifier, "柔和投影", check("柔和投影"),
         [](const AnnotationKind& k) { return !std::get<Magnifier>(k).hasShadow; }},
        {AnnotationTool::magnifier, "边框粗细", slide("边框粗细", 6),
         [](const AnnotationKind& k) { return std::get<Magnifier>(k).borderWidth == 6; }},
        {AnnotationTool::magnifier, "边框颜色", swatch("边框颜色", 2),
         [&](const AnnotationKind& k) { return std::get<Magnifier>(k).borderColor == P[2]; }},
        {AnnotationTool::spotlight, "形状", segment("形状", "圆形"),
         [](const AnnotationKind& k) { return std::get<Spotlight>(k).shape == SpotlightShape::ellipse; }},
        {AnnotationTool::ruler, "倍率", [](QWidget* e) { shown<SegmentedChoice>(e, "倍率")->segments()[1]->click(); },
         [](const AnnotationKind& k) { return std::get<Ruler>(k).scaleFactor == RulerScaleFactor::x2; }},
        {AnnotationTool::ruler, "颜色", swatch("颜色", 4),
         [&](const AnnotationKind& k) { return std::get<Ruler>(k).color == P[4]; }},
    };
    // Both branches get a fresh editor, so a default written in the first cannot leak into the
    // second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        {
            EditorFixture f;
            f.load();
            AnnotationInspectorView view(f.editor, c.tool);
            // Guards the table: a condition that already holds would let the checks below pass
            // without any edit.
            ASSERT_FALSE(c.holds(f.editor.defaultParameters(c.tool)->kind));
            c.act(view.propertyEditor());
            EXPECT_TRUE(c.holds(f.editor.defaultParameters(c.tool)->kind));
            EXPECT_TRUE(f.editor.document()->undoStack.empty());
        }
        {
            EditorFixture f;
            f.load();
            // The annotation is a copy of the tool's defaults, so the same condition is known to
            // be false for it as well.
            AnnotationItem item = *f.editor.defaultParameters(c.tool);
            f.editor.addAnnotation(item, true);
            // Counted after adding the annotation, which may record a step of its own.
            const std::size_t before = undoCount(f.editor);
            AnnotationInspectorView view(f.editor, c.tool);
            const AnnotationKind defaults = f.editor.defaultParameters(c.tool)->kind;
            c.act(view.propertyEditor());
            EXPECT_TRUE(c.holds(f.editor.annotations().back().kind));
            EXPECT_EQ(undoCount(f.editor), before + 1);
            EXPECT_EQ(lastUndo(f.editor),
                      L10n::text(QStringLiteral("修改%1$@"), f.editor.annotations().back().displayTypeName()));
            // Editing the selection must leave the defaults for the next annotation as they were.
            EXPECT_TRUE(f.editor.defaultParameters(c.tool)->kind == defaults);
        }
    }
}

// Each control on a selected annotation: the payload it leaves and the steps it records.
TEST(AnnotationInspectorViewTest, ArrowStyleRulesAndUndoSteps) {
    struct Case {
        ArrowBodyStyle body;
        ArrowHeadStyle head;
        LineDashStyle dash;
        const char* picker;
        const char* segment;
        ArrowBodyStyle wantBody;
        ArrowHeadStyle wantHead;
        LineDashStyle wantDash;
    };
    using B = ArrowBodyStyle;
    using H = ArrowHeadStyle;
    using D = LineDashStyle;
    // A tapered body goes with a solid line and at least one head. Choosing a dash or no head
    // therefore makes the body uniform, and choosing tapered makes the line solid and adds a
    // single head if there was none. A double head is kept, and adding a head does not bring the
    // taper back.
    const Case cases[] = {
        {B::tapered, H::single, D::solid, "线型", "虚线", B::uniform, H::single, D::dashed},
        {B::uniform, H::none, D::dotted, "箭身造型", "流线渐粗", B::tapered, H::single, D::solid},
        {B::uniform, H::doubleHeaded, D::solid, "箭身造型", "流线渐粗", B::tapered, H::doubleHeaded, D::solid},
        {B::tapered, H::doubleHeaded, D::solid, "箭头样式", "无箭头", B::uniform, H::none, D::solid},
        {B::uniform, H::none, D::solid, "箭头样式", "单箭头", B::uniform, H::single, D::solid},
    };
    for (const Case& c : cases) {
        AnnotationItem item = arrow();
        auto& a = std::get<ArrowLine>(item.kind);
        a.bodyStyle = c.body;
        a.arrowHead = c.head;
        a.dash = c.dash;
        Selected s(item);
        SCOPED_TRACE(c.segment);
        const std::size_t before = undoCount(s.editor);
        clickSegment(s.view.propertyEditor(), c.picker, c.segment);
        const ArrowLine after = s.payload<ArrowLine>();
        EXPECT_EQ(after.bodyStyle, c.wantBody);
        EXPECT_EQ(after.arrowHead, c.wantHead);
        EXPECT_EQ(after.dash, c.wantDash);
        // The picker may change up to three fields, but they are written together, so one undo
        // restores them all.
        EXPECT_EQ(undoCount(s.editor), before + 1);
        EXPECT_EQ(lastUndo(s.editor), L10n::text(QStringLiteral("修改%1$@"), s.stored().displayTypeName()));
    }
}

TEST(AnnotationInspectorViewTest, SliderDragRecordsOneStepPerValueAndKeepsItsWidget) {
    Selected s(arrow());
    const std::size_t before = undoCount(s.editor);
    // QPointer turns null when the widget is deleted, so the later checks notice a panel rebuilt
    // in the middle of the drag.
    QPointer<StudioSliderRow> width = shown<StudioSliderRow>(s.view.propertyEditor(), "粗细");
    ASSERT_TRUE(width);
    EXPECT_EQ(width->valueText(), QStringLiteral("4 px"));
    // Values round to whole pixels: 4.6, 5.0 and 5.2 all mean 5, and the repeats record nothing.
    // Starting from 4, the drag leaves the three steps 5, 6 and 7.
    for (const double v : {4.6, 5.0, 5.2, 6.0, 7.0}) drag(width, v);
    EXPECT_EQ(s.payload<ArrowLine>().strokeWidth, 7);
    EXPECT_EQ(undoCount(s.editor), before + 3);  // 5, 6, 7
    ASSERT_TRUE(width);                          // never rebuilt under the drag
    EXPECT_EQ(shown<StudioSliderRow>(s.view.propertyEditor(), "粗细"), width.data());
    width->resetButton()->click();
    EXPECT_EQ(s.payload<ArrowLine>().strokeWidth, 4);
    EXPECT_EQ(undoCount(s.editor), before + 4);
    width->resetButton()->click();  // already 4: nothing to record
    EXPECT_EQ(undoCount(s.editor), before + 4);
}

TEST(AnnotationInspectorViewTest, AWriteStartsFromTheAnnotationAsItIsNow) {
    Selected s(arrow({10, 10}, {40, 40}));
    AnnotationItem moved = s.stored();
    std::get<ArrowLine>(moved.kind).end = QPointF(90, 70);
    s.editor.updateAnnotation(moved, false, false);  // a drag on the canvas
    // The panel was built when the arrow ended at (40, 40). If the edit started from that old
    // copy, it would undo the move to (90, 70).
    drag(shown<StudioSliderRow>(s.view.propertyEditor(), "粗细"), 9);
    EXPECT_EQ(s.payload<ArrowLine>().end, QPointF(90, 70));
    EXPECT_EQ(s.payload<ArrowLine>().strokeWidth, 9);
}

TEST(AnnotationInspectorViewTest, BendButtonStraightensOnlyARealBend) {
    AnnotationItem slight = arrow();
    // This bend is 1 long and still counts as straight; the one below, (1, 1), is about 1.41 long
    // and gets the button.
    std::get<ArrowLine>(slight.kind).bendOffset = QPointF(1, 0);
    Selected flat(slight);
    EXPECT_EQ(shown<StudioBorderedButton>(flat.view.propertyEditor(), "拉直弯曲弧线"), nullptr);
    AnnotationItem bent = arrow();
    std::get<ArrowLine>(bent.kind).bendOffset = QPointF(1, 1);
    Selected s(bent);
    auto* straighten = shown<StudioBorderedButton>(s.view.propertyEditor(), "拉直弯曲弧线");
    ASSERT_NE(straighten, nullptr);
    const std::size_t before = undoCount(s.editor);
    straighten->click();
    EXPECT_EQ(s.payload<ArrowLine>().bendOffset, QPointF(0, 0));
    EXPECT_EQ(undoCount(s.editor), before + 1);
    // With the bend gone the button hides, so a second click that changes nothing cannot be made.
    EXPECT_EQ(shown<StudioBorderedButton>(s.view.propertyEditor(), "拉直弯曲弧线"), nullptr);
}

TEST(AnnotationInspectorViewTest, ShapePickerAndCornerSlider) {
    // The helper stores a corner radius above zero even for a plain rectangle, so the zero shown
    // below comes from the shape kind and not from the payload.
    Selected s(shape(ShapeKind::rectangle));
    QWidget* editor = s.view.propertyEditor();
    EXPECT_TRUE(shown<SegmentedChoice>(editor, "形状")->segments()[0]->isSelected());
    auto* corner = shown<StudioSliderRow>(editor, "圆角半径");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->value(), 0);  // a plain rectangle shows no rounding
    drag(corner, 10);
    // Dragging the radius turns a plain rectangle into the rounded kind. Resetting the radius to 0
    // does not turn it back.
    EXPECT_EQ(s.payload<Shape>().shapeKind, ShapeKind::roundedRectangle);
    EXPECT_EQ(s.payload<Shape>().cornerRadius, 10);
    corner->resetButton()->click();
    EXPECT_EQ(s.payload<Shape>().cornerRadius, 0);
    EXPECT_EQ(s.payload<Shape>().shapeKind, ShapeKind::roundedRectangle);
    clickSegment(editor, "形状", "椭圆");
    EXPECT_EQ(s.payload<Shape>().shapeKind, ShapeKind::ellipse);
    EXPECT_EQ(shown<StudioSliderRow>(editor, "圆角半径"), nullptr);
    clickSegment(editor, "形状", "矩形");
    // The rectangle segment stands for both rectangle kinds, and coming back from an ellipse it
    // gives the rounded one.
    EXPECT_EQ(s.payload<Shape>().shapeKind, ShapeKind::roundedRectangle);
    EXPECT_NE(shown<StudioSliderRow>(editor, "圆角半径"), nullptr);
    shown<BackgroundColorPickerRow>(editor, "内部填充")->presetButtons()[1]->click();
    EXPECT_EQ(s.payload<Shape>().fillColor, RGBAColor::white());
}

// "取消选中" brings the tool's defaults back with their editor where the selection's was: the next
// click, aimed at "椭圆", lands on it.
TEST(AnnotationInspectorViewTest, DeselectingLeavesThePropertyEditorInPlace) {
    EditorFixture f;
    f.load();
    const AnnotationItem item = shape(ShapeKind::rectangle);
    f.editor.addAnnotation(item, true);
    AnnotationInspectorView view(f.editor, AnnotationTool::rectangle);
    view.resize(316, 900);
    view.show();
    const auto ellipse = [&]() -> QAbstractButton* {
        // The new panel shows once the event loop has run; the old one goes.
        QCoreApplication::processEvents();
        // processEvents does not carry out deferred deletions, so they are flushed here; otherwise
        // the old panel could still be found next to the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Positions are compared afterwards, so the layout must be up to date and not merely
        // scheduled.
        view.layout()->activate();
        for (auto* picker : view.findChildren<SegmentedChoice*>()) {
            // During the change two pickers can carry this title, so the hidden one is skipped.
            if (picker->accessibleName() != tr("形状") || !picker->isVisibleTo(&view)) continue;
            if (picker->window() != view.window()) continue;
            for (QAbstractButton* segment : picker->segments()) {
                if (segment->accessibleName() == tr("椭圆")) return segment;
            }
        }
        return nullptr;
    };
    ASSERT_NE(view.propertyEditor(), nullptr);
    QAbstractButton* selected = ellipse();
    ASSERT_NE(selected, nullptr);
    const QPoint before = selected->mapTo(&view, QPoint(0, 0));
    auto* deselect = shown<QAbstractButton>(&view, "取消选中");
    ASSERT_NE(deselect, nullptr);
    deselect->click();
    ASSERT_TRUE(f.editor.selectedAnnotationIDs().isEmpty());
    QAbstractButton* defaults = ellipse();
    ASSERT_NE(defaults, nullptr);
    ASSERT_NE(defaults, selected);
    // Positions are taken relative to the view, which makes them comparable although the two
    // segments sit in different panels.
    EXPECT_EQ(defaults->mapTo(&view, QPoint(0, 0)), before);
    // And back: selecting on the canvas puts the selection's editor in the same place.
    f.editor.setSelectedAnnotationIDs({item.id});
    QAbstractButton* again = ellipse();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->mapTo(&view, QPoint(0, 0)), before);
}

// In English, every choice of every tool's panel shows its whole title at the inspector's width.
TEST(AnnotationInspectorViewTest, EnglishChoicesFitTheInspector) {
    // The language is global. It is put back before the final check, and nothing in between can
    // end the test early except an exception.
    const InterfaceLanguage before = L10n::language();
    L10n::setLanguage(InterfaceLanguage::english);
    EditorFixture f;
    f.load();
    QStringList cut;
    for (const AnnotationTool tool : allCases<AnnotationTool>()) {
        // Tools without defaults are skipped.
        if (!f.editor.defaultParameters(tool)) continue;
        AnnotationInspectorView view(f.editor, tool);
        view.resize(316 - 2 * 16, 1200);  // the pane's width inside its margins
        view.show();
        view.layout()->activate();
        for (const ChoiceChip* chip : view.findChildren<ChoiceChip*>()) {
            if (!chip->isVisibleTo(&view)) continue;
            // The chip asks for its title's width and 8 more; it draws the title in its width less 4.
            if (chip->width() - 4 < chip->sizeHint().width() - 8) {
                // For a size hint of 60 the title needs 52: a chip 56 wide has exactly 52 to draw
                // in and passes, one 55 wide has 51 and is listed. Collecting the names lets one
                // run report every choice that is cut.
                cut << chip->accessibleName();
            }
        }
    }
    L10n::setLanguage(before);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u", ").toStdString();
}

TEST(AnnotationInspectorViewTest, NothingSelectedWritesTheSharedDefaultsWithoutUndo) {
    EditorFixture f;
    f.load();
    AnnotationInspectorView view(f.editor, AnnotationTool::rectangle);
    drag(shown<StudioSliderRow>(view.propertyEditor(), "描边粗细"), 8);
    EXPECT_EQ(f.editor.strokeWidth(), 8);
    // The stroke width is one default shared by several tools, so setting it from the rectangle
    // panel also changes new arrows and freehand strokes.
    EXPECT_EQ(std::get<ArrowLine>(f.editor.defaultParameters(AnnotationTool::arrowLine)->kind).strokeWidth, 8);
    EXPECT_EQ(std::get<Freehand>(f.editor.defaultParameters(AnnotationTool::freehand)->kind).strokeWidth, 8);
    shown<ColorPaletteRow>(view.propertyEditor(), "描边颜色")->swatches()[4]->click();
    EXPECT_EQ(f.editor.strokeColor(), AnnotationPalettes::palette[4]);
    EXPECT_TRUE(f.editor.document()->undoStack.empty());
}

TEST(AnnotationInspectorViewTest, SeveralSelectedTakeTheDefaultsBranch) {
    EditorFixture f;
    f.load();
    const AnnotationItem a = arrow();
    const AnnotationItem b = arrow();
    f.editor.addAnnotation(a, false);
    f.editor.addAnnotation(b, false);
    f.editor.setSelectedAnnotationIDs({a.id, b.id});
    const std::size_t before = undoCount(f.editor);
    // The property editor is built directly with one of the two annotations. Being given an
    // annotation is not enough: the edit rule asks the editor for a single selection, finds two
    // and writes the default.
    AnnotationPropertyEditor editor(f.editor, AnnotationTool::arrowLine, a);
    ArrowLine wide = std::get<ArrowLine>(a.kind);
    wide.strokeWidth = 11;
    editor.applyKindEdit(wide);
    EXPECT_EQ(f.editor.strokeWidth(), 11);
    EXPECT_EQ(undoCount(f.editor), before);
    // The annotation itself keeps the width of 4 it was created with.
    EXPECT_EQ(std::get<ArrowLine>(f.editor.annotations()[0].kind).strokeWidth, 4);
}

TEST(AnnotationInspectorViewTest, CounterNumberIsTheOneDefaultThatRecordsUndo) {
    EditorFixture f;
    f.load();
    f.editor.setNextCounterNumber(3);
    // Taken after the number is set, so that call cannot affect the counts below.
    const std::size_t before = undoCount(f.editor);
    AnnotationInspectorView view(f.editor, AnnotationTool::counter);
    auto* stepper = view.propertyEditor()->findChild<QWidget*>(QStringLiteral("counterStepper"));
    ASSERT_NE(stepper, nullptr);
    // Reads the label when called, so it reports the number shown at that moment.
    const auto number = [&] { return stepper->findChild<StudioLabel*>()->text(); };
    EXPECT_EQ(number(), L10n::text(QStringLiteral("序号值：%1$@"), QStringLiteral("3")));
    stepper->findChild<QAbstractButton*>(QStringLiteral("stepUp"))->click();
    EXPECT_EQ(f.editor.nextCounterNumber(), 4);
    EXPECT_EQ(undoCount(f.editor), before + 1);
    EXPECT_EQ(lastUndo(f.editor), tr("调整序号"));
    // Other counter defaults stay out of the history.
    drag(shown<StudioSliderRow>(view.propertyEditor(), "徽章半径"), 30);
    EXPECT_EQ(f.editor.counterRadius(), 30);
    EXPECT_EQ(undoCount(f.editor), before + 1);
    view.counterResetButton()->click();
    // The reset returns the next number to 1 and, like the stepper, records one step when the
    // number really changes.
    EXPECT_EQ(f.editor.nextCounterNumber(), 1);
    EXPECT_EQ(undoCount(f.editor), before + 2);
    view.counterResetButton()->click();  // already 1
    EXPECT_EQ(undoCount(f.editor), before + 2);

    // Without a document the stepper stays at 1.
    EditorFixture empty;
    // This editor has no image loaded, so the click has no document in which to store a number.
    AnnotationInspectorView bare(empty.editor, AnnotationTool::counter);
    bare.propertyEditor()
        ->findChild<QWidget*>(QStringLiteral("counterStepper"))
        ->findChild<QAbstractButton*>(QStringLiteral("stepUp"))
        ->click();
    EXPECT_EQ(empty.editor.nextCounterNumber(), 1);
}

TEST(AnnotationInspectorViewTest, SelectedCounterStepsItsOwnNumberWithinBounds) {
    // 998 is one below the upper bound, so a single step reaches it.
    Selected s(counter(998));
    auto* stepper = s.view.propertyEditor()->findChild<QWidget*>(QStringLiteral("counterStepper"));
    auto* up = stepper->findChild<QAbstractButton*>(QStringLiteral("stepUp"));
    const int next = s.editor.nextCounterNumber();
    const std::size_t before = undoCount(s.editor);
    up->click();
    EXPECT_EQ(s.payload<Counter>().number, 999);
    // Stepping a selected counter changes its own number and leaves the number for the next new
    // counter alone.
    EXPECT_EQ(s.editor.nextCounterNumber(), next);
    EXPECT_EQ(undoCount(s.editor), before + 1);
    EXPECT_FALSE(up->isEnabled());
    // A disabled button ignores click(), so neither the number nor the history moves past 999.
    up->click();
    EXPECT_EQ(undoCount(s.editor), before + 1);
    // The same radius again records nothing.
    shown<StudioSliderRow>(s.view.propertyEditor(), "徽章半径")->resetButton()->click();
    // The counter was made with radius 18, which is also what the reset restores.
    EXPECT_EQ(undoCount(s.editor), before + 1);
}

TEST(AnnotationInspectorViewTest, TailAndBubbleRowsFollowThePayload) {
    AnnotationItem tailed = counter();
    std::get<Counter>(tailed.kind).tailTip = QPointF(60, 60);
    Selected c(tailed);
    shown<StudioBorderedButton>(c.view.propertyEditor(), "收回指向尖角")->click();
    EXPECT_FALSE(c.payload<Counter>().tailTip);
    EXPECT_EQ(shown<StudioBorderedButton>(c.view.propertyEditor(), "收回指向尖角"), nullptr);

    Selected t(text(true, QPointF(5, 80)));
    // Kept through all the edits below: they show and hide rows in this editor but do not replace
    // it.
    QWidget* editor = t.view.propertyEditor();
    EXPECT_NE(shown<StudioBorderedButton>(editor, "收回气泡指向尖角"), nullptr);
    EXPECT_NE(shown<StudioBorderedButton>(editor, "编辑文字内容（Enter）"), nullptr);
    const std::size_t before = undoCount(t.editor);
    shown<QCheckBox>(editor, "气泡背景（支持拉出指向尖角）")->click();
    EXPECT_FALSE(t.payload<Text>().showBackground);
    // Switching the bubble off also drops its pointer, in the same undo step. Switching it on
    // again does not bring the pointer back, so the retract button stays hidden.
    EXPECT_FALSE(t.payload<Text>().pointerTip);
    EXPECT_EQ(undoCount(t.editor), before + 1);
    // Without a bubble, the contrast outline option takes the place of the border and bubble
    // colour rows.
    EXPECT_NE(shown<QCheckBox>(editor, "文字对比描边"), nullptr);
    EXPECT_EQ(shown<SegmentedChoice>(editor, "外描边"), nullptr);
    EXPECT_EQ(shown<ColorPaletteRow>(editor, "气泡底色"), nullptr);
    shown<QCheckBox>(editor, "气泡背景（支持拉出指向尖角）")->click();
    EXPECT_EQ(shown<StudioBorderedButton>(editor, "收回气泡指向尖角"), nullptr);
    shown<StudioBorderedButton>(editor, "恢复自动单行宽度")->click();
    // No stored width means automatic width, so the button that restores it has nothing left to do
    // and hides.
    EXPECT_FALSE(t.payload<Text>().maxWidth);
    EXPECT_EQ(shown<StudioBorderedButton>(editor, "恢复自动单行宽度"), nullptr);
    shown<StudioBorderedButton>(editor, "编辑文字内容（Enter）")->click();
    EXPECT_TRUE(t.editor.isEditingText());
    // The button hides as soon as text editing has begun.
    EXPECT_EQ(shown<StudioBorderedButton>(editor, "编辑文字内容（Enter）"), nullptr);

    EditorFixture f;
    AnnotationInspectorView defaults(f.editor, AnnotationTool::text);
    // With nothing selected the panel edits defaults, and there is no text to open.
    EXPECT_EQ(shown<StudioBorderedButton>(defaults.propertyEditor(), "编辑文字内容（Enter）"), nullptr);
}

TEST(AnnotationInspectorViewTest, PercentSlidersAndResets) {
    AnnotationItem stroke{QUuid::createUuid(), Freehand{{{1, 1}, {9, 9}}, 4, RGBAColor::black(), 1}, std::nullopt};
    Selected s(stroke);
    auto* opacity = shown<StudioSliderRow>(s.view.propertyEditor(), "不透明度");
    EXPECT_EQ(opacity->valueText(), QStringLiteral("100%"));
    drag(opacity, 15);
    // The slider shows percent and the payload stores a fraction, so 15 becomes 0.15. The
    // comparison allows for rounding in the last digits.
    EXPECT_DOUBLE_EQ(s.payload<Freehand>().opacity, 0.15);
    opacity->resetButton()->click();
    EXPECT_EQ(s.payload<Freehand>().opacity, 1.0);

    struct Reset {
        AnnotationTool tool;
        const char* slider;
        std::function<double(EditorViewModel&)> read;
        double want;
    };
    const Reset resets[] = {
        {AnnotationTool::highlighter, "透明度", [](EditorViewModel& e) { return e.highlighterOpacity(); }, 0.55},
        {AnnotationTool::blurErase, "强度", [](EditorViewModel& e) { return e.blurEraseStrength(); }, 0.45},
        {AnnotationTool::freehand, "不透明度", [](EditorViewModel& e) { return e.freehandOpacity(); }, 1.0},
        {AnnotationTool::spotlight, "压暗强度", [](EditorViewModel& e) { return e.spotlightDimOpacity(); }, 0.55},
    };
    for (const Reset& r : resets) {
        EditorFixture f;
        f.load();
        AnnotationInspectorView view(f.editor, r.tool);
        auto* row = shown<StudioSliderRow>(view.propertyEditor(), r.slider);
        ASSERT_NE(row, nullptr) << r.slider;
        // Moved to the lower end first, so that the reset has a change to make; the check after it
        // confirms that the value really left its default.
        drag(row, row->lower());
        EXPECT_NE(r.read(f.editor), r.want) << r.slider;
        row->resetButton()->click();
        EXPECT_DOUBLE_EQ(r.read(f.editor), r.want) << r.slider;
    }
    // The highlighter's opacity lands on multiples of 0.05 only.
    EditorFixture f;
    AnnotationInspectorView view(f.editor, AnnotationTool::highlighter);
    auto* row = shown<StudioSliderRow>(view.propertyEditor(), "透明度");
    for (const double v : {21.0, 33.3, 47.6, 89.9}) {
        drag(row, v);
        const double stored = f.editor.highlighterOpacity();
        // A multiple of 0.05 times 20 is a whole number: 0.35 gives 7. The small tolerance covers
        // binary rounding.
        EXPECT_NEAR(stored * 20, std::round(stored * 20), 1e-9) << v;
        EXPECT_GE(stored, 0.2);
        EXPECT_LE(stored, 0.9);
    }
}

TEST(AnnotationInspectorViewTest, MagnifierRangesWidenToTheShownValue) {
    struct Case {
        double radius, zoom, zoomLower, zoomUpper, radiusLower, radiusUpper;
    };
    // The usual ranges are 1.5 to 4 for zoom and 32 to 300 for radius. A stored value outside them
    // moves the nearer end to itself: zoom 6 gives 1.5 to 6, radius 20 gives 20 to 300. The slider
    // can then show the value without changing it.
    const Case cases[] = {
        {85, 2, 1.5, 4, 32, 300}, {85, 6, 1.5, 6, 32, 300},  {85, 1.2, 1.2, 4, 32, 300},
        {20, 2, 1.5, 4, 20, 300}, {400, 2, 1.5, 4, 32, 400},
    };
    for (const Case& c : cases) {
        Selected s(magnifier(c.radius, c.zoom));
        auto* zoom = shown<StudioSliderRow>(s.view.propertyEditor(), "放大倍率");
        auto* radius = shown<StudioSliderRow>(s.view.propertyEditor(), "镜面半径");
        EXPECT_EQ(zoom->lower(), c.zoomLower);
        EXPECT_EQ(zoom->upper(), c.zoomUpper);
        EXPECT_EQ(radius->lower(), c.radiusLower);
        EXPECT_EQ(radius->upper(), c.radiusUpper);
    }
    Selected s(magnifier(85, 2));
    EXPECT_EQ(shown<StudioSliderRow>(s.view.propertyEditor(), "放大倍率")->valueText(), QStringLiteral("2.00×"));
    EXPECT_EQ(shown<StudioBorderedButton>(s.view.propertyEditor(), "断开连接"), nullptr);
}

TEST(AnnotationInspectorViewTest, LinkedMagnifierUnlinksInOneStep) {
    EditorFixture f;
    f.load();
    const AnnotationItem source = magnifier(20, 2, {20, 20});
    const AnnotationItem display = magnifier(60, 2, {120, 60});
    f.editor.addAnnotation(source, false);
    f.editor.addAnnotation(display, false);
    // Both magnifiers must be in the document before they can be linked, and the link is made
    // before the baseline count is taken below.
    f.editor.connectMagnifiers(source.id, display.id);
    f.editor.setSelectedAnnotationIDs({display.id});
    AnnotationInspectorView view(f.editor, AnnotationTool::select);
    auto* unlink = shown<StudioBorderedButton>(view.propertyEditor(), "断开连接");
    ASSERT_NE(unlink, nullptr);
    const std::size_t before = undoCount(f.editor);
    unlink->click();
    // Unlinking is a single step, so one undo is enough to take it back.
    EXPECT_EQ(undoCount(f.editor), before + 1);
    EXPECT_EQ(lastUndo(f.editor), tr("断开连接"));
    EXPECT_FALSE(f.editor.linkedMagnifier(display.id));
    EXPECT_EQ(shown<StudioBorderedButton>(view.propertyEditor(), "断开连接"), nullptr);
}

TEST(AnnotationInspectorViewTest, BlurStrengthHidesForEraseAndOpaqueAndKeepsItsValue) {
    AnnotationItem region = blur();
    std::get<BlurErase>(region.kind).mode = BlurEraseMode::pixelate;
    // Not the default of 0.45, so a strength that was reset on a mode change would show.
    std::get<BlurErase>(region.kind).strength = 0.7;
    Selected s(region);
    QWidget* editor = s.view.propertyEditor();
    auto* mode = editor->findChild<BlurModePicker*>();
    EXPECT_NE(shown<StudioSliderRow>(editor, "强度"), nullptr);
    for (const BlurEraseMode m : {BlurEraseMode::erase, BlurEraseMode::opaque}) {
        chooseMode(mode, m);
        EXPECT_EQ(s.payload<BlurErase>().mode, m);
        EXPECT_EQ(shown<StudioSliderRow>(editor, "强度"), nullptr);
        // Hiding the slider must not touch the stored strength, since the slider comes back with
        // it when a mode that uses strength is chosen.
        EXPECT_EQ(s.payload<BlurErase>().strength, 0.7);
    }
    chooseMode(mode, BlurEraseMode::blur);
    ASSERT_NE(shown<StudioSliderRow>(editor, "强度"), nullptr);
    EXPECT_EQ(shown<StudioSliderRow>(editor, "强度")->valueText(), QStringLiteral("70%"));
}

TEST(AnnotationInspectorViewTest, SpotlightDimmingIsTheDocumentsValue) {
    AnnotationItem light{QUuid::createUuid(), Spotlight{{10, 10, 50, 30}, SpotlightShape::rectangle}, std::nullopt};
    EditorFixture f;
    f.load();
    f.editor.setSpotlightDimOpacity(0.3);
    f.editor.addAnnotation(light, true);
    AnnotationInspectorView view(f.editor, AnnotationTool::select);
    auto* dim = shown<StudioSliderRow>(view.propertyEditor(), "压暗强度");
    // The slider reads the document's dimming, set to 0.3 above, although a spotlight is selected.
    EXPECT_EQ(dim->valueText(), QStringLiteral("30%"));
    const std::size_t before = undoCount(f.editor);
    drag(dim, 50);
    EXPECT_DOUBLE_EQ(f.editor.spotlightDimOpacity(), 0.5);
    EXPECT_EQ(undoCount(f.editor), before + 1);
    EXPECT_EQ(lastUndo(f.editor), tr("调整聚光灯"));
    // The dimming is not part of the annotation, so the spotlight's own payload stays as it was
    // while the document's value records the undo step.
    EXPECT_EQ(std::get<Spotlight>(f.editor.annotations()[0].kind), std::get<Spotlight>(light.kind));

    EditorFixture empty;
    AnnotationInspectorView bare(empty.editor, AnnotationTool::spotlight);
    auto* bareDim = shown<StudioSliderRow>(bare.propertyEditor(), "压暗强度");
    EXPECT_EQ(bareDim->valueText(), QStringLiteral("55%"));
    drag(bareDim, 30);
    // Without a document there is nowhere to keep the dimming, so the drag leaves the default of
    // 0.55.
    EXPECT_EQ(empty.editor.spotlightDimOpacity(), 0.55);
}

TEST(AnnotationInspectorViewTest, PalettesAndExactSwatchChoice) {
    EditorFixture f;
    struct Case {
        AnnotationTool tool;
        const char* row;
        std::size_t swatches;
    };
    const Case cases[] = {{AnnotationTool::highlighter, "荧光色", 5}, {AnnotationTool::freehand, "颜色", 8},
                          {AnnotationTool::counter, "徽章底色", 8},   {AnnotationTool::ruler, "颜色", 8},
                          {AnnotationTool::magnifier, "边框颜色", 8}, {AnnotationTool::text, "文字颜色", 8}};
    for (const Case& c : cases) {
        AnnotationInspectorView view(f.editor, c.tool);
        auto* row = shown<ColorPaletteRow>(view.propertyEditor(), c.row);
        ASSERT_NE(row, nullptr) << c.row;
        EXPECT_EQ(row->swatches().size(), c.swatches) << c.row;
    }
    AnnotationInspectorView view(f.editor, AnnotationTool::highlighter);
    auto* ink = shown<ColorPaletteRow>(view.propertyEditor(), "荧光色");
    ink->swatches()[2]->click();
    EXPECT_EQ(f.editor.highlighterColor(), (RGBAColor{1, 0.55, 0.78, 1}));
    EXPECT_EQ(ink->selectedIndex(), 2u);

    // Only the round face of a swatch takes a click.
    QTest::mouseClick(ink->swatches()[0], Qt::LeftButton, {}, QPoint(1, 1));
    // The click at (1, 1) is inside the swatch's square but outside its circle, so the colour is
    // unchanged; (10, 10) falls on the face.
    EXPECT_EQ(f.editor.highlighterColor(), (RGBAColor{1, 0.55, 0.78, 1}));
    QTest::mouseClick(ink->swatches()[0], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(f.editor.highlighterColor(), AnnotationPalettes::highlighterPalette[0]);

    ColorPaletteRow row(QStringLiteral("t"), AnnotationPalettes::palette);
    const struct {
        RGBAColor color;
        std::optional<std::size_t> selected;
    } exact[] = {
        {{1, 0.84, 0.14, 1}, 2},
        {{1, 0.84, 0.14, 0.5}, std::nullopt},
        {{1, 0.84 + 1e-12, 0.14, 1}, std::nullopt},  // what an 8-bit round trip would blur away
        {RGBAColor::fromQColor(RGBAColor{1, 0.84, 0.14, 1}.toQColor()), std::nullopt},
        {{0, 0, 0, 1}, 7},
    };
    // Selection needs an exact match in all four channels. A different alpha, a difference of
    // 1e-12 or a trip through QColor leaves no swatch marked, so a custom colour close to a preset
    // is not shown as that preset.
    for (const auto& e : exact) {
        row.setColor(e.color);
        EXPECT_EQ(row.selectedIndex(), e.selected);
    }
}

TEST(AnnotationInspectorViewTest, SwatchAndColourDialogWrites) {
    Selected s(arrow());
    auto* colours = shown<ColorPaletteRow>(s.view.propertyEditor(), "颜色");
    const std::size_t before = undoCount(s.editor);
    colours->swatches()[0]->click();  // red is (1,0,0): a new colour
    EXPECT_EQ(s.payload<ArrowLine>().color, AnnotationPalettes::palette[0]);
    EXPECT_EQ(undoCount(s.editor), before + 1);
    colours->swatches()[0]->click();  // the same again
    EXPECT_EQ(undoCount(s.editor), before + 1);
    colours->colorButton()->click();
    QColorDialog* dialog = StudioColorPanelCoordinator::shared().dialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(QColor(10, 200, 30));
    dialog->setCurrentColor(QColor(40, 50, 60));
    dialog->hide();
    // Each of the two colours set in the dialog is written as it comes and records its own step,
    // on top of the one from the swatch.
    EXPECT_EQ(undoCount(s.editor), before + 3);
    EXPECT_EQ(s.payload<ArrowLine>().color.alpha, 1);
    // The colour has passed through QColor, which stores channels as integers, so it is compared
    // with a tolerance.
    EXPECT_NEAR(s.payload<ArrowLine>().color.green, 50 / 255.0, 1e-3);
}

TEST(AnnotationInspectorViewTest, RulerScaleAndPanel) {
    Selected s(ruler());
    auto* scale = shown<SegmentedChoice>(s.view.propertyEditor(), "倍率");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->segments()[0]->accessibleName(), QStringLiteral("1x (px)"));
    EXPECT_EQ(scale->segments()[1]->accessibleName(), QStringLiteral("2x (pt)"));
    scale->segments()[1]->click();
    EXPECT_EQ(s.payload<Ruler>().scaleFactor, RulerScaleFactor::x2);

    // The ruler section belongs to the tool's defaults, so the selection has to be cleared before
    // the tool is set.
    s.editor.setSelectedAnnotationIDs({});
    s.view.setTool(AnnotationTool::ruler);
    RulerModePanel* panel = s.view.rulerInspector();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->clearButton()->isVisibleTo(panel));
    // Sensitivity concerns the smart modes only, so the slider is hidden while the mode is manual.
    EXPECT_FALSE(panel->sensitivity()->isVisibleTo(panel));
    EXPECT_EQ(panel->hintLabel()->text(), tr("按住拖拽两点即可测量距离（按住 Shift 锁定水平/垂直/45°）。"));
    panel->modePicker()->segments()[2]->click();
    EXPECT_EQ(s.editor.rulerSubMode(), RulerSubMode::smartVertical);
    ASSERT_TRUE(panel->sensitivity()->isVisibleTo(panel));
    EXPECT_EQ(panel->sensitivity()->valueText(), QStringLiteral("95%"));
    drag(panel->sensitivity(), 1);
    // The slider runs in percent, and its lowest stop of 1 is stored as 0.01.
    EXPECT_DOUBLE_EQ(s.editor.rulerSensitivity(), 0.01);
    drag(panel->sensitivity(), 100);
    EXPECT_DOUBLE_EQ(s.editor.rulerSensitivity(), 1.0);
    panel->sensitivity()->resetButton()->click();
    EXPECT_DOUBLE_EQ(s.editor.rulerSensitivity(), 0.95);
    // Switching back to manual drops any live smart measurement.
    s.editor.hoverState().setSmartRulerPreview(SmartRulerMeasurement{});
    panel->modePicker()->segments()[0]->click();
    EXPECT_FALSE(panel->sensitivity()->isVisibleTo(panel));
    // A preview left behind would belong to a mode that is no longer active.
    EXPECT_FALSE(s.editor.hoverState().smartRulerPreview());
    panel->clearButton()->click();
    EXPECT_TRUE(s.editor.annotations().empty());
    // The clear button shows only while there are rulers to clear.
    EXPECT_FALSE(panel->clearButton()->isVisibleTo(panel));
}

TEST(AnnotationInspectorViewTest, BlurEraseTextPanel) {
    EditorFixture f;
    f.recognizer.setResult(FakeTextRecognizer::textOf({QStringLiteral("one"), QStringLiteral("two")}));
    // The view is made before any image is loaded, so the checks after detection also prove that
    // the panel follows the editor's changes.
    AnnotationInspectorView view(f.editor, AnnotationTool::blurErase);
    BlurEraseTextPanel* panel = view.blurEraseInspector();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->header()->trailingLabel()->text(), tr("未检测到文字"));
    EXPECT_FALSE(panel->blurAllButton()->isEnabled());  // no document
    f.load();
    f.editor.ensureTextRegionsDetectedIfNeeded();
    // Detection finishes later through the event loop, so the test waits for it before reading the
    // layout.
    ASSERT_TRUE(waitFor([&] { return !f.editor.isDetectingTextRegions(); }));
    const auto& layout = f.editor.detectedTextLayout();
    EXPECT_EQ(panel->header()->trailingLabel()->text(),
              L10n::text(QStringLiteral("%1$@ 行 · %2$@ 词"), QString::number(layout.lines.size()),
                         QString::number(layout.spans.size())));
    EXPECT_TRUE(panel->blurAllButton()->isEnabled());
    panel->scopePicker()->segments()[1]->click();
    EXPECT_EQ(f.editor.blurEraseDragScope(), BlurEraseDragScope::textOnly);
    // Choosing the drag scope is a setting and must not cover any text by itself.
    EXPECT_TRUE(f.editor.annotations().empty());

    struct Case {
        BlurEraseMode mode;
        BlurEraseMode covered;
        const char* verb;
    };
    for (const Case c : {Case{BlurEraseMode::erase, BlurEraseMode::blur, "擦除"},
                         Case{BlurEraseMode::opaque, BlurEraseMode::opaque, "模糊"},
                         Case{BlurEraseMode::pixelate, BlurEraseMode::pixelate, "模糊"}}) {
        f.editor.setBlurEraseMode(c.mode);
        EXPECT_TRUE(panel->hintLabel()->text().contains(tr(c.verb)));
        panel->blurAllButton()->click();
        ASSERT_FALSE(f.editor.annotations().empty());
        EXPECT_EQ(std::get<BlurErase>(f.editor.annotations().back().kind).mode, c.covered);
        // Undoing clears the covers just made, so the last annotation in the next round comes from
        // that round's click.
        f.editor.undo();
    }
    panel->eraseAllButton()->click();
    EXPECT_EQ(std::get<BlurErase>(f.editor.annotations().back().kind).mode, BlurEraseMode::erase);
    // A selection hides the section.
    f.editor.setSelectedAnnotationIDs({f.editor.annotations().back().id});
    EXPECT_EQ(view.blurEraseInspector(), nullptr);
}

TEST(AnnotationInspectorViewTest, LayerRowAndSelectionActions) {
    EditorFixture f;
    f.load();
    const AnnotationItem bottom = arrow();
    const AnnotationItem top = arrow();
    f.editor.addAnnotation(bottom, false);
    f.editor.addAnnotation(top, true);
    AnnotationInspectorView view(f.editor, AnnotationTool::select);
    AnnotationSelectionPanel* panel = view.selectionPanel();
    EXPECT_EQ(panel->titleLabel()->text(), L10n::text(QStringLiteral("已选中：%1$@"), top.displayTypeName()));
    const std::size_t before = undoCount(f.editor);
    // Bringing the topmost annotation to the front or one step up changes nothing and must leave
    // no step in the history.
    panel->layerButtons()[0]->click();  // already on top
    panel->layerButtons()[1]->click();
    EXPECT_EQ(undoCount(f.editor), before);
    panel->layerButtons()[3]->click();
    // The list runs from bottom to top, so the annotation sent to the back is now the first.
    EXPECT_EQ(f.editor.annotations().front().id, top.id);
    EXPECT_EQ(lastUndo(f.editor), tr("置底图层"));
    view.resize(120, 600);
    view.show();
    // At 120 wide there is no room for titles and the buttons drop them; at 480 the titles return.
    EXPECT_TRUE(panel->layerButtons()[0]->label().isEmpty());
    view.resize(480, 600);
    // The wider layout and the labels that depend on it may settle only once the event loop has
    // run.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->layerButtons()[0]->label(), tr("置顶"));
    view.hide();
    panel->duplicateButton()->click();
    EXPECT_EQ(f.editor.annotations().size(), 3u);
    // Duplicating can change the selection and so replace the panel, which is why it is fetched
    // again and the earlier pointer is not used any more.
    ASSERT_NE(view.selectionPanel(), nullptr);
    view.selectionPanel()->deleteButton()->click();
    EXPECT_EQ(f.editor.annotations().size(), 2u);
    // Deleting leaves nothing selected, so the inspector falls back to the empty panel although
    // two annotations remain.
    EXPECT_EQ(view.panel(), AnnotationInspectorView::Panel::selectEmpty);
    f.editor.setSelectedAnnotationIDs({bottom.id});
    view.selectionPanel()->deselectButton()->click();
    EXPECT_TRUE(f.editor.selectedAnnotationIDs().isEmpty());
}

}  // namespace
