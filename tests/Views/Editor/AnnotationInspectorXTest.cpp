/*
 * Drags a real slider in a shown inspector with pointer input sent through xdotool, and compares
 * what the drag did with the undo stack. An arrow is added to the editor first, so the inspector
 * has a width to edit. While the pointer moves, a listener on the editor collects the widths the
 * arrow takes, and the test then expects one undo step for each of them. It also expects the
 * slider's row to survive the drag.
 */
#include "Views/Editor/AnnotationInspectorView.h"

#include "Models/L10n.h"
#include "State/Editor/EditorTestSupport.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Editor/AnnotationPropertyEditor.h"
#include "support/XTools.h"

#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWindow>

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using XTools::movePointer;
using XTools::waitUntil;
using XTools::xdotool;

namespace {

TEST(AnnotationInspectorXTest, DraggedSliderKeepsItsWidgetAndRecordsOneStepPerValue) {
    EditorFixture f;
    f.load();
    const AnnotationItem item = arrow();
    f.editor.addAnnotation(item, true);
    AnnotationInspectorView view(f.editor, AnnotationTool::select);
    view.resize(316, 700);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.isVisible() && view.windowHandle() && view.windowHandle()->isExposed(); }));

    // QPointer turns null when its object is deleted, so a panel that rebuilt its rows on a change
    // would fail the check after the drag instead of leaving a dangling pointer.
    QPointer<StudioSliderRow> row;
    for (auto* candidate : view.propertyEditor()->findChildren<StudioSliderRow*>()) {
        if (candidate->accessibleName() == L10n::text(QStringLiteral("粗细"))) row = candidate;
    }
    ASSERT_TRUE(row);
    // Every width the annotation takes on the way, in order.
    std::vector<double> widths;
    QObject::connect(&f.editor, &EditorViewModel::changed, &view, [&](EditorViewModel::Field field) {
        if (field != EditorViewModel::Field::document || f.editor.annotations().empty()) return;
        const double width = std::get<AnnotationKinds::ArrowLine>(f.editor.annotations().back().kind).strokeWidth;
        // Repeated notices with the same width are dropped, so 6, 6, 7 counts as two widths.
        if (widths.empty() || widths.back() != width) widths.push_back(width);
    });
    const std::size_t before = f.editor.document()->undoStack.size();

    QSlider* slider = row->slider();
    // QSlider keeps initStyleOption protected, so the option is filled by hand; the style needs
    // range and position to say where the handle is.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QPoint start = slider->mapToGlobal(handle.center());
    ASSERT_TRUE(movePointer(start));
    xdotool({"mousedown", "1"});
    // Ten moves of 6 pixels, 60 in all, so that the slider passes through several values.
    for (int dx = 6; dx <= 60; dx += 6) ASSERT_TRUE(movePointer(start + QPoint(dx, 0)));
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(waitUntil([&] { return !slider->isSliderDown(); }));

    EXPECT_TRUE(row);  // the same row the whole way
    const double final = std::get<AnnotationKinds::ArrowLine>(f.editor.singleSelectedAnnotation()->kind).strokeWidth;
    EXPECT_GT(final, 5);
    EXPECT_EQ(row->value(), final);
    ASSERT_GE(widths.size(), 2u);
    // With at least two widths seen, a drag merged into a single undo step would fail here.
    EXPECT_EQ(f.editor.document()->undoStack.size() - before, widths.size());
    for (const double width : widths) EXPECT_EQ(width, std::round(width));
}

}  // namespace
