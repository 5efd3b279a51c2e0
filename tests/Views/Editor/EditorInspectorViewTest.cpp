/*
 * Exercises the editor's inspector pane through its tool buttons and through the editor state
 * behind it. A test sets a tool, by click or directly on the editor, then checks which panel the
 * pane holds and which button is marked. The editor is the shared state: the pane is built on it
 * and is expected to follow each change, so most checks compare the pane with what was just
 * written there. The last test leaves the state alone and measures the painted button titles
 * instead.
 */
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "State/Editor/EditorTestSupport.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Editor/BackdropInspector.h"
#include "Views/Editor/CropInspector.h"
#include "Views/Editor/EditorInspectorView.h"
#include "Views/Editor/FlipInspector.h"
#include "Views/Editor/ResizeInspector.h"
#include "Views/Editor/RotateInspector.h"
#include "Views/Editor/StraightenInspector.h"

#include <QLayout>
#include <QScrollArea>
#include <QSlider>

#include <gtest/gtest.h>

#include <set>

namespace {

using EditorTestSupport::EditorFixture;

// A stand-in annotation inspector that records which tool it was built for.
struct AnnotationPanel : QWidget {
    AnnotationPanel(AnnotationTool tool, QWidget* parent) : QWidget(parent), tool(tool) {}
    AnnotationTool tool;
};

// The factory is set in the constructor, before a test can load an image or choose a tool, so
// annotation tools get the recording panel from the start.
struct PaneFixture : EditorFixture {
    PaneFixture() {
        pane.setAnnotationPanelFactory(
            [](EditorViewModel&, AnnotationTool tool, QWidget* parent) { return new AnnotationPanel(tool, parent); });
        pane.resize(316, 700);
        pane.show();
    }
    // Initialised after the base's editor and destroyed before it, so the editor outlives the pane
    // built on it.
    EditorInspectorView pane{editor};
    // Indexes by the enumerator's value, so the buttons must stand in the order in which
    // EditorTool declares its tools.
    StudioButton* button(EditorTool tool) const { return pane.toolButtons()[std::size_t(tool)]; }
};

TEST(EditorInspectorViewTest, WithoutAnImageTheBarStillChoosesTools) {
    PaneFixture f;
    EXPECT_TRUE(f.pane.placeholder()->isVisible());
    EXPECT_FALSE(f.pane.panelArea()->isVisible());
    ASSERT_EQ(f.pane.toolButtons().size(), 5u);
    f.button(EditorTool::rotate)->click();
    EXPECT_EQ(f.editor.activeTool(), ActiveEditorTool::geometry(EditorTool::rotate));
    EXPECT_TRUE(f.pane.isToolButtonSelected(EditorTool::rotate));
    EXPECT_TRUE(f.pane.placeholder()->isVisible());
    EXPECT_EQ(f.pane.currentPanel(), nullptr);
    // The tool chosen while the pane was empty must survive the load: its panel appears with no
    // second click.
    f.load();
    EXPECT_FALSE(f.pane.placeholder()->isVisible());
    EXPECT_NE(qobject_cast<RotateInspector*>(f.pane.currentPanel()), nullptr);
}

TEST(EditorInspectorViewTest, EachToolShowsItsPanel) {
    PaneFixture f;
    f.load();
    // Each row pairs a tool with a test for its panel. AnnotationPanel has no Q_OBJECT macro, so
    // its rows use dynamic_cast, and they compare the recorded tool because both share one class.
    const struct {
        ActiveEditorTool tool;
        std::function<bool(QWidget*)> is;
    } cases[] = {
        {ActiveEditorTool::geometry(EditorTool::crop),
         [](QWidget* w) { return qobject_cast<CropInspector*>(w) != nullptr; }},
        {ActiveEditorTool::geometry(EditorTool::flip),
         [](QWidget* w) { return qobject_cast<FlipInspector*>(w) != nullptr; }},
        {ActiveEditorTool::geometry(EditorTool::straighten),
         [](QWidget* w) { return qobject_cast<StraightenInspector*>(w) != nullptr; }},
        {ActiveEditorTool::geometry(EditorTool::resize),
         [](QWidget* w) { return qobject_cast<ResizeInspector*>(w) != nullptr; }},
        {ActiveEditorTool::annotation(AnnotationTool::blurErase),
         [](QWidget* w) { return dynamic_cast<AnnotationPanel*>(w)->tool == AnnotationTool::blurErase; }},
        {ActiveEditorTool::annotation(AnnotationTool::backdrop),
         [](QWidget* w) { return dynamic_cast<AnnotationPanel*>(w)->tool == AnnotationTool::backdrop; }},
    };
    for (const auto& c : cases) {
        f.editor.setActiveTool(c.tool);
        ASSERT_NE(f.pane.currentPanel(), nullptr);
        EXPECT_TRUE(c.is(f.pane.currentPanel()));
        const std::optional<EditorTool> geometry = c.tool.geometryTool();
        // An empty optional equals no tool, so where geometryTool() gives nothing, every button
        // must be unselected. For crop, just the crop button may be selected.
        for (const EditorTool tool : allCases<EditorTool>())
            EXPECT_EQ(f.pane.isToolButtonSelected(tool), geometry == tool);
    }
}

TEST(EditorInspectorViewTest, APanelFollowsTheStateInPlace) {
    PaneFixture f;
    f.load();
    f.button(EditorTool::straighten)->click();
    auto* panel = qobject_cast<StraightenInspector*>(f.pane.currentPanel());
    ASSERT_NE(panel, nullptr);
    // Clicking the current tool again changes nothing; the panel is not rebuilt by its own writes.
    EditorTestSupport::FieldSpy spy(f.editor);
    // The spy was made after the first click, so it counts what this second click writes and
    // nothing earlier.
    f.button(EditorTool::straighten)->click();
    EXPECT_EQ(spy.count(EditorViewModel::Field::currentTool), 0);
    QSlider* slider = panel->angleRow()->slider();
    // Holding the slider down puts the writes and the apply in the middle of a drag, when
    // replacing the panel or its slider would break the user's grip.
    slider->setSliderDown(true);
    for (const double raw : {1.0, 2.0, 3.0}) panel->angleRow()->writeFromSlider(raw);
    f.editor.applyStraighten();
    // Queued events run before the pointers are compared, so a rebuild that was merely posted
    // would show as well.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.pane.currentPanel(), panel);
    EXPECT_EQ(panel->angleRow()->slider(), slider);
    EXPECT_EQ(panel->angleRow()->value(), 0);  // the applied angle was reset by the state
    slider->setSliderDown(false);
    // Another document keeps the tool and its panel.
    f.editor.loadImage(EditorTestSupport::quadrants(50, 50), QStringLiteral("other"), std::nullopt);
    EXPECT_EQ(f.pane.currentPanel(), panel);
}

}  // namespace

namespace {

// Uses the plain fixture and sets no panel factory, so the pane has to supply the real backdrop
// panel itself. The inspector is looked for among the descendants of the current panel.
TEST(EditorInspectorViewTest, TheBackdropToolShowsItsPanelEvenWithASelection) {
    EditorFixture f;
    f.load();
    EditorInspectorView pane(f.editor);
    const AnnotationItem item = EditorTestSupport::arrow();
    f.editor.addAnnotation(item, true);
    ASSERT_EQ(f.editor.selectedAnnotationIDs().size(), 1);
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::backdrop));
    // Selecting again after the tool change makes the check hold with an item selected, whatever
    // the change did to the earlier selection.
    f.editor.setSelectedAnnotationIDs({item.id});
    ASSERT_NE(pane.currentPanel(), nullptr);
    EXPECT_NE(pane.currentPanel()->findChild<BackdropInspector*>(), nullptr);
}

}  // namespace

// The five titles of the tool bar keep one size: a long English title ("Straighten") shrinks them
// all, not itself alone. Titles all start with a capital, so with one size their ink starts on one row.
TEST(EditorInspectorViewTest, ToolTitlesShareOneSize) {
    // The language is shared by the whole process, so it is put back at the end. The inner block
    // destroys the pane before that happens.
    const InterfaceLanguage before = L10n::language();
    L10n::setLanguage(InterfaceLanguage::english);
    {
        PaneFixture f;
        // Lays the buttons out now, so that they are grabbed at their final sizes.
        f.pane.layout()->activate();
        std::set<int> inkTops;
        for (const EditorTool tool : allCases<EditorTool>()) {
            const QImage image = f.button(tool)->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            // The background colour is taken from the first scanned row, so that point must be
            // free of ink.
            const QColor ground = image.pixelColor(image.width() / 2, 28);
            for (int y = 28; y < image.height(); ++y) {
                bool ink = false;
                for (int x = 4; x < image.width() - 4 && !ink; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // Lightness runs from 0 to 255. On a ground of 40, a faint edge pixel of 90
                    // differs by 50 and is passed over, while one of 110 differs by 70 and counts.
                    ink = std::abs(pixel.lightness() - ground.lightness()) > 60;
                }
                if (ink) {
                    inkTops.insert(y);
                    break;
                }
            }
        }
        // The set merges equal rows: five titles starting on row 40 leave one entry, but a single
        // title starting on row 42 makes two.
        EXPECT_EQ(inkTops.size(), 1u);
    }
    L10n::setLanguage(before);
}
