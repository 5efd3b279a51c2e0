/*
 * Operates the backdrop panel's own controls on a loaded editor and checks two results: the
 * backdrop configuration in the editor and the number of undo steps. An edit travels from a
 * control to the editor's backdrop, and the panel then shows or hides its sections to match. Tests
 * start with the backdrop off and switch it on through the panel, which already costs one step, so
 * later step counts include it. File choice is replaced by a function, so no dialog opens.
 */
#include "Models/L10n.h"
#include "State/Editor/EditorTestSupport.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioColorPanelButton.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Editor/BackdropInspector.h"
#include "Views/Editor/ChoiceChip.h"
#include "Views/Editor/SegmentedChoice.h"
#include "support/TempDir.h"
#include "support/HangFence.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>

#include <QTest>

#include <gtest/gtest.h>

namespace {

using Slider = BackdropInspector::Slider;

// The base part is built first, so the editor exists when the panel takes it. The panel member is
// also built before the constructor body runs load(), which means it is created without the loaded
// image and has to follow the load.
struct BackdropFixture : EditorTestSupport::EditorFixture {
    BackdropFixture() {
        load();
        panel.resize(316, 900);
        panel.show();
    }
    BackdropInspector panel{editor};
    std::vector<QString> labels() const {
        std::vector<QString> result;
        for (const auto& step : editor.document()->undoStack) result.push_back(step.label);
        return result;
    }
    // Tests compare this count before and after an action, or count from zero on a fresh fixture.
    std::size_t steps() const { return editor.document()->undoStack.size(); }
    // Clicks the switch instead of writing to the editor, so the panel's own path is used and one
    // undo step is recorded.
    void turnOn() { panel.enabledSwitch()->click(); }
};

QString adjust() { return L10n::text(QStringLiteral("调整背景")); }

TEST(BackdropInspectorTest, OffShowsOnlyTheHintAndTurningOnIsOneStep) {
    BackdropFixture f;
    EXPECT_TRUE(f.panel.offHint()->isVisible());
    EXPECT_FALSE(f.panel.onSection()->isVisible());
    f.turnOn();
    EXPECT_TRUE(f.editor.backdrop().isEnabled);
    EXPECT_EQ(f.labels(), std::vector<QString>{adjust()});
    EXPECT_FALSE(f.panel.offHint()->isVisible());
    EXPECT_TRUE(f.panel.onSection()->isVisible());
    EXPECT_EQ(f.panel.slider(Slider::padding)->valueText(), QStringLiteral("64 px"));
    EXPECT_EQ(f.panel.slider(Slider::shadow)->valueText(), QStringLiteral("55%"));
    // The segments are addressed by index in these tests: 0 is gradient, 1 is solid and 2 is the
    // picture style.
    EXPECT_EQ(f.panel.styleSwitch()->segments()[2]->title(), QStringLiteral("Image"));
    EXPECT_EQ(BackdropInspector::pictureTitle(f.editor.backdrop()), QStringLiteral("Choose a Background Picture…"));
}

TEST(BackdropInspectorTest, EverySliderValueIsItsOwnStep) {
    BackdropFixture f;
    f.turnOn();
    StudioSliderRow* padding = f.panel.slider(Slider::padding);
    // Raw values settle on multiples of 4: 65 gives 64, which is the starting value and records
    // nothing; 66.5 and 69 give 68, 71 and 73.9 give 72, 76 stays, and 79 and 80 give 80. Eight
    // writes therefore add four steps, and repeats of the current value add none.
    for (const double raw : {65.0, 66.5, 69.0, 71.0, 73.9, 76.0, 79.0, 80.0}) padding->writeFromSlider(raw);
    EXPECT_EQ(f.editor.backdrop().padding, 80);
    EXPECT_EQ(f.steps(), 1u + 4u);  // 68, 72, 76, 80
    // Values outside the range are held at its ends, here 260 and 0.
    padding->writeFromSlider(999);
    EXPECT_EQ(f.editor.backdrop().padding, 260);
    padding->writeFromSlider(-20);
    EXPECT_EQ(f.editor.backdrop().padding, 0);
    // Moves the shadow off its default, so that the first reset below has something to restore
    // while the second has not.
    f.panel.slider(Slider::shadow)->writeFromSlider(0);
    EXPECT_EQ(f.editor.backdrop().shadowStrength, 0);
    // A reset writes the default and records a step even when nothing changes.
    const std::size_t before = f.steps();
    f.panel.slider(Slider::shadow)->resetButton()->click();
    f.panel.slider(Slider::shadow)->resetButton()->click();
    // This corner was not touched before, so its reset also leaves the value as it was and still
    // counts as the third step.
    f.panel.slider(Slider::outerCorner)->resetButton()->click();
    EXPECT_EQ(f.editor.backdrop().shadowStrength, 0.55);
    EXPECT_EQ(f.steps(), before + 3);
    for (const QString& label : f.labels()) EXPECT_EQ(label, adjust());
}

TEST(BackdropInspectorTest, ControlsWriteOneStepEach) {
    // Each row pairs one action on the panel with the condition the backdrop must meet afterwards.
    // The name is printed on failure to tell the rows apart.
    const struct {
        const char* name;
        std::function<void(BackdropInspector&)> act;
        std::function<bool(const BackdropConfig&)> holds;
    } cases[] =
        {
            {"ratio",
             [](BackdropInspector& p) {
        // Setting the index from code does not make a combo box emit activated, which Qt reserves
        // for a choice by the user, so the signal is sent by hand.
        p.aspectPicker()->setCurrentIndex(3);
        emit p.aspectPicker()->activated(3);
             },
             [](const BackdropConfig& b) { return b.aspectPreset == BackdropAspectPreset::square; }},
            {"solid style", [](BackdropInspector& p) { p.styleSwitch()->segments()[1]->click(); },
             [](const BackdropConfig& b) { return b.styleKind == BackdropStyleKind::solid; }},
            {"preset tile", [](BackdropInspector& p) { p.presetTiles()[2]->click(); },
             [](const BackdropConfig& b) { return b.presetID == BackdropGradientPreset::all()[2].id; }},
            {"reverse", [](BackdropInspector& p) { p.reverseButton()->click(); },
             [](const BackdropConfig& b) {
        // The first preset is the one selected after switching on, so reversing it must put its
        // end colour at the start and turn the preset into a custom gradient.
        return b.styleKind == BackdropStyleKind::customGradient &&
               b.gradientStart == BackdropGradientPreset::all()[0].end;
             }},
      {"random", [](BackdropInspector& p) { p.randomButton()->click(); },
       [](const BackdropConfig& b) { return b.styleKind == BackdropStyleKind::customGradient; }},
      {"custom tile", [](BackdropInspector& p) { p.customTile()->click(); },
       [](const BackdropConfig& b) { return b.styleKind == BackdropStyleKind::customGradient; }},
      };
    for (const auto& c : cases) {
        // A fresh fixture per row keeps the count exact: one step for switching on and one for the
        // action make 2.
        BackdropFixture f;
        f.turnOn();
        c.act(f.panel);
        EXPECT_TRUE(c.holds(f.editor.backdrop())) << c.name;
        EXPECT_EQ(f.steps(), 2u) << c.name;
    }
}

TEST(BackdropInspectorTest, CustomGradientLooksAndComesBack) {
    BackdropFixture f;
    f.turnOn();
    EXPECT_TRUE(f.panel.isPresetTileSelected(0));
    f.panel.reverseButton()->click();
    EXPECT_FALSE(f.panel.isPresetTileSelected(0));
    EXPECT_TRUE(f.panel.isCustomTileHighlighted());
    EXPECT_TRUE(f.panel.styleSwitch()->segments()[0]->isSelected());
    EXPECT_TRUE(f.panel.customEditor()->isVisible());
    EXPECT_TRUE(f.panel.slider(Slider::angle)->isVisible());
    // The signal is emitted directly, standing in for a colour picked in the panel.
    emit f.panel.startColorButton()->colorEdited(RGBAColor{0.1, 0.2, 0.3, 1});
    f.panel.slider(Slider::angle)->writeFromSlider(40);
    // Kept for the comparison after a preset has replaced the custom gradient in the backdrop.
    const BackdropConfig custom = f.editor.backdrop();
    // Solid and back to gradient: the same custom gradient.
    f.panel.styleSwitch()->segments()[1]->click();
    EXPECT_FALSE(f.panel.gradientSection()->isVisible());
    EXPECT_FALSE(f.panel.gradientActions()->isVisible());
    EXPECT_TRUE(f.panel.solidRow()->isVisible());
    f.panel.styleSwitch()->segments()[0]->click();
    EXPECT_EQ(f.editor.backdrop().styleKind, BackdropStyleKind::customGradient);
    EXPECT_EQ(f.editor.backdrop().gradientStart, (RGBAColor{0.1, 0.2, 0.3, 1}));
    EXPECT_EQ(f.editor.backdrop().gradientAngle, 40);
    // A preset remembers it; the custom tile restores it.
    f.panel.presetTiles()[3]->click();
    EXPECT_TRUE(f.panel.isPresetTileSelected(3));
    EXPECT_FALSE(f.panel.customEditor()->isVisible());
    f.panel.customTile()->click();
    EXPECT_EQ(f.editor.backdrop().gradientStart, custom.gradientStart);
    EXPECT_EQ(f.editor.backdrop().gradientEnd, custom.gradientEnd);
    // Re-clicking the highlighted tile records a step and changes nothing.
    const BackdropConfig now = f.editor.backdrop();
    // Counted after the gradient has been restored, so that the next click alone accounts for the
    // extra step.
    const std::size_t before = f.steps();
    f.panel.customTile()->click();
    EXPECT_EQ(f.editor.backdrop(), now);
    EXPECT_EQ(f.steps(), before + 1);
    f.panel.styleSwitch()->segments()[2]->click();
    EXPECT_TRUE(f.panel.pictureButton()->isVisible());
    EXPECT_FALSE(f.panel.gradientActions()->isVisible());
}

// Both ways a picture choice can come to nothing are covered: a file that is not an image, and a
// chooser that returns no file. Neither may touch the backdrop or the undo stack, but the
// unreadable file must produce a message.
TEST(BackdropInspectorTest, AnUnreadablePictureChangesNothing) {
    BackdropFixture f;
    f.turnOn();
    f.panel.styleSwitch()->segments()[2]->click();
    TempHome dir;
    const QString path = dir.path() + QStringLiteral("/broken.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing flushes the text to disk before the panel is asked to read the file.
    file.close();
    // Takes the place of the file dialog. The path is captured by copy, so the function does not
    // depend on the local variable.
    f.panel.setImageChooser([path](QWidget*) { return std::optional(QUrl::fromLocalFile(path)); });
    const BackdropConfig before = f.editor.backdrop();
    const std::size_t steps = f.steps();
    f.panel.pictureButton()->click();
    // The picture is read on a worker; its refusal follows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.editor.toastMessage().has_value(); }, hangFence(20000)));
    // These comparisons mean something only once the message has arrived; made earlier, they would
    // pass while the file was still being read.
    EXPECT_EQ(f.editor.backdrop(), before);
    EXPECT_EQ(f.steps(), steps);
    EXPECT_FALSE(f.editor.toastMessage()->isEmpty());
    // Cancelling changes nothing either.
    f.panel.setImageChooser([](QWidget*) { return std::optional<QUrl>(); });
    f.panel.pictureButton()->click();
    EXPECT_EQ(f.steps(), steps);
}

}  // namespace
