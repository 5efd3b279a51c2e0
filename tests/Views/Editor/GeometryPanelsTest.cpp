/*
 * Drives the editor's inspector panels against an editor view model and checks both directions of
 * the link: a click or a typed value has to reach the view model, and a change made on the view
 * model has to show in the panel. An image is loaded first, then a panel is built on the editor,
 * and its controls are reached through the panel's accessors and fired the way a user would fire
 * them. A field spy created just before an action counts the notifications that action causes.
 * Tests that ask whether a row is visible show the panel first, because a child of a hidden window
 * does not count as visible.
 */
#include "Models/L10n.h"
#include "State/Editor/EditorTestSupport.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Editor/BackdropInspector.h"
#include "Views/Editor/ChoiceChip.h"
#include "Views/Editor/CropInspector.h"
#include "Views/Editor/DecimalField.h"
#include "Views/Editor/FlipInspector.h"
#include "Views/Common/PixelField.h"
#include "Views/Editor/PresetChip.h"
#include "Views/Editor/QuickIconButton.h"
#include "Views/Editor/ResizeInspector.h"
#include "Views/Editor/SegmentedChoice.h"
#include "Views/Editor/RotateInspector.h"
#include "Views/Editor/StraightenInspector.h"

#include <QLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

using EditorTestSupport::EditorFixture;
using Field = EditorViewModel::Field;

// Imitates a user who types a value and leaves the field. The order matters: QLineEdit::setText
// clears the modified flag, so the flag has to be set after the text for the edit to look like
// typing, and editingFinished comes last because setText does not emit it.
void commit(PixelField* field, const QString& text) {
    field->field()->setText(text);
    field->field()->setModified(true);
    emit field->field()->editingFinished();
}

// Pairs one inspector with a loaded editor. The panel is a member of the derived class, so it is
// destroyed before the EditorFixture base and its editor reference stays valid to the end.
template <typename Panel>
struct PanelFixture : EditorFixture {
    // The image goes in before the panel is built, so the panel's first state already reflects it.
    // The default is 200 × 100, which makes the pixel numbers in the tests easy to follow: a crop
    // x of 0.1 is 20 px and a y of 0.2 is also 20 px.
    explicit PanelFixture(const QImage& image = EditorTestSupport::quadrants(200, 100)) {
        load(image);
        panel = std::make_unique<Panel>(editor);
    }
    std::unique_ptr<Panel> panel;
};

// Every control writes its one property once; nothing else is notified.
TEST(GeometryPanelsTest, EachControlWritesItsPropertyOnce) {
    // One row of the table: build makes the panel on a given editor, act fires one control, field
    // is the property that has to be notified, and holds checks the resulting value. The act and
    // holds functions take no captured state, so a row can run on a fresh editor.
    struct Case {
        const char* name;
        // Returns an unparented widget that the caller owns; the loop below puts it straight into
        // a unique_ptr.
        std::function<QWidget*(EditorViewModel&)> build;
        std::function<void(QWidget*)> act;
        Field field;
        std::function<bool(const EditorViewModel&)> holds;
    };
    // Values are chosen to differ from the starting state, since a write of the same value would
    // not notify. The switches that start on, such as the thirds grid and auto-crop, are therefore
    // checked for being off afterwards. The slider row also covers snapping: 15.3 lies 0.2 from
    // 15.5 and 0.3 from 15.0, so the half-degree step gives 15.5.
    const Case cases[] =
        {
            {"crop circular", [](EditorViewModel& vm) { return new CropInspector(vm); },
             [](QWidget* p) { static_cast<CropInspector*>(p)->circularToggle()->click(); }, Field::cropCircular,
             [](const EditorViewModel& vm) { return vm.cropCircular(); }},
            {"crop thirds", [](EditorViewModel& vm) { return new CropInspector(vm); },
             [](QWidget* p) { static_cast<CropInspector*>(p)->thirdsToggle()->click(); }, Field::cropShowThirdsGrid,
             [](const EditorViewModel& vm) { return !vm.cropShowThirdsGrid(); }},
            {"crop preset", [](EditorViewModel& vm) { return new CropInspector(vm); },
             [](QWidget* p) { static_cast<CropInspector*>(p)->presetChips()[2]->click(); }, Field::cropPreset,
             [](const EditorViewModel& vm) {
        // A square on a 200 × 100 image is 100 × 100 px. As fractions that is 0.5 of the width and
        // the full height, and centring it leaves 0.25 on the left.
        return vm.cropPreset() == AspectPreset::square && vm.cropRect() == QRectF(0.25, 0, 0.5, 1);
             }},
            {"crop background", [](EditorViewModel& vm) { return new CropInspector(vm); },
             [](QWidget* p) { static_cast<CropInspector*>(p)->circularBackgroundRow()->presetButtons()[4]->click(); },
             Field::cropCircularBackground,
             [](const EditorViewModel& vm) { return vm.cropCircularBackground() == RGBAColor::black(); }},
            {"crop x", [](EditorViewModel& vm) { return new CropInspector(vm); },
             [](QWidget* p) { commit(static_cast<CropInspector*>(p)->pixelField(0), QStringLiteral("50")); },
             Field::cropRect, [](const EditorViewModel& vm) { return vm.cropPixelRect() == QRect(50, 0, 150, 100); }},
            {"rotate slider", [](EditorViewModel& vm) { return new RotateInspector(vm); },
             [](QWidget* p) { static_cast<RotateInspector*>(p)->angleRow()->writeFromSlider(15.3); },
             Field::rotateAngle, [](const EditorViewModel& vm) { return vm.rotateAngle() == 15.5; }},
            {"rotate preset", [](EditorViewModel& vm) { return new RotateInspector(vm); },
             [](QWidget* p) { static_cast<RotateInspector*>(p)->presetButtons()[0]->click(); }, Field::rotateAngle,
             [](const EditorViewModel& vm) { return vm.rotateAngle() == -45; }},
            {"rotate keep size", [](EditorViewModel& vm) { return new RotateInspector(vm); },
             [](QWidget* p) { static_cast<RotateInspector*>(p)->keepSizeToggle()->click(); },
             Field::rotateKeepOriginalSize, [](const EditorViewModel& vm) { return vm.rotateKeepOriginalSize(); }},
            {"rotate fill", [](EditorViewModel& vm) { return new RotateInspector(vm); },
             [](QWidget* p) { static_cast<RotateInspector*>(p)->backgroundRow()->presetButtons()[1]->click(); },
             Field::rotateBackground,
             [](const EditorViewModel& vm) { return vm.rotateBackground() == RGBAColor::white(); }},
            {"straighten nudge", [](EditorViewModel& vm) { return new StraightenInspector(vm); },
             [](QWidget* p) { static_cast<StraightenInspector*>(p)->nudgeButtons()[4]->click(); },
             Field::straightenAngle, [](const EditorViewModel& vm) { return vm.straightenAngle() == 1; }},
            {"straighten auto-crop", [](EditorViewModel& vm) { return new StraightenInspector(vm); },
             [](QWidget* p) { static_cast<StraightenInspector*>(p)->autoCropToggle()->click(); },
             Field::straightenAutoCrop, [](const EditorViewModel& vm) { return !vm.straightenAutoCrop(); }},
            {"straighten grid", [](EditorViewModel& vm) { return new StraightenInspector(vm); },
             [](QWidget* p) { static_cast<StraightenInspector*>(p)->gridToggle()->click(); }, Field::straightenShowGrid,
             [](const EditorViewModel& vm) { return !vm.straightenShowGrid(); }},
            {"resize percent segment", [](EditorViewModel& vm) { return new ResizeInspector(vm); },
             [](QWidget* p) { static_cast<ResizeInspector*>(p)->modeSwitch()->segments()[1]->click(); },
             Field::resizeMode, [](const EditorViewModel& vm) { return vm.resizeMode() == ResizeMode::percent; }},
            {"resize aspect", [](EditorViewModel& vm) { return new ResizeInspector(vm); },
             [](QWidget* p) { static_cast<ResizeInspector*>(p)->aspectToggle()->click(); }, Field::resizePreserveAspect,
             [](const EditorViewModel& vm) { return !vm.resizePreserveAspect(); }},
            {"resize no-enlarge", [](EditorViewModel& vm) { return new ResizeInspector(vm); },
             [](QWidget* p) { static_cast<ResizeInspector*>(p)->noEnlargeToggle()->click(); },
             Field::resizeNoEnlargement, [](const EditorViewModel& vm) { return vm.resizeNoEnlargement(); }},
            {"resize method", [](EditorViewModel& vm) { return new ResizeInspector(vm); },
             [](QWidget* p) {
        // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the test
        // selects the entry and then emits the signal itself.
        QComboBox* picker = static_cast<ResizeInspector*>(p)->methodPicker();
        picker->setCurrentIndex(3);
        emit picker->activated(3);
             },
             Field::resizeMethod,
             [](const EditorViewModel& vm) { return vm.resizeMethod() == ResampleMethod::nearestNeighbor; }},
               };
    for (const Case& c : cases) {
        // A new editor for each row keeps one control's change from leaking into the next. The
        // declaration order also sets the teardown order: the spy goes first, then the panel, then
        // the editor they both refer to.
        EditorFixture f;
        f.load();
        const std::unique_ptr<QWidget> panel(c.build(f.editor));
        // Created after the panel, so anything notified while the panel was being built is not
        // counted.
        EditorTestSupport::FieldSpy spy(f.editor);
        c.act(panel.get());
        EXPECT_EQ(spy.count(c.field), 1) << c.name;
        EXPECT_TRUE(c.holds(f.editor)) << c.name;
        EXPECT_FALSE(f.editor.document()->canUndo()) << c.name;  // settings are not undo steps
    }
}

// Checks that the pixel fields are a view of the editor's crop rectangle: they show its numbers,
// send typed ones to it, and then show whatever it accepted.
TEST(GeometryPanelsTest, PixelFieldsCommitThroughTheStateWhichClamps) {
    PanelFixture<CropInspector> f;
    // A rectangle moved on the canvas: the fields follow, and a commit builds on the moved values.
    f.editor.setCropRect(QRectF(0.1, 0.2, 0.5, 0.5));
    // Field 0 is x: 0.1 of 200 px is 20. The rectangle as a whole is 20, 20, 100 × 50 px.
    EXPECT_EQ(f.panel->pixelField(0)->field()->text(), QStringLiteral("20"));
    // Field 2 is the width. The other three numbers have to stay at the moved values, which shows
    // the commit did not start from an older rectangle.
    commit(f.panel->pixelField(2), QStringLiteral("60"));
    EXPECT_EQ(f.editor.cropPixelRect(), QRect(20, 20, 60, 50));
    // Starts counting after the valid commit, and the total over all fields is checked below: text
    // that is no number must restore the old "20" without notifying anything.
    EditorTestSupport::FieldSpy spy(f.editor);
    for (const char* bad : {"abc", ""}) {
        commit(f.panel->pixelField(1), QString::fromUtf8(bad));
        EXPECT_EQ(f.panel->pixelField(1)->field()->text(), QStringLiteral("20")) << bad;
    }
    EXPECT_EQ(spy.spy.count(), 0);
    commit(f.panel->pixelField(0), QStringLiteral("99999"));
    // The state clamps (and keeps the rectangle at least 1 % of the image); the fields show its numbers.
    const QRect clamped = f.editor.cropPixelRect();
    // An x of 99999 ends on the last pixel column, 199 of 200. The width shrinks from 60 px to 1
    // px so that the right edge stays at 200, while y and height keep their 0.2 and 0.5.
    EXPECT_EQ(f.editor.cropRect(), QRectF(199 / 200.0, 0.2, 1 / 200.0, 0.5));
    // The expected texts come from the clamped rectangle and not from what was typed, so a field
    // that kept showing 99999 would fail here.
    EXPECT_EQ(f.panel->pixelField(0)->field()->text(), QString::number(clamped.x()));
    EXPECT_EQ(f.panel->pixelField(2)->field()->text(), QString::number(clamped.width()));
    EXPECT_EQ(f.panel->header()->trailingLabel()->text(),
              QString::number(clamped.width()) + QStringLiteral(" × 50 px"));
    // The chosen preset stays even when the typed size breaks its ratio.
    f.panel->presetChips()[7]->click();
    // A width of 10 px cannot match a 16:9 rectangle of the present height, yet the chip has to
    // remain selected.
    commit(f.panel->pixelField(2), QStringLiteral("10"));
    EXPECT_TRUE(f.panel->presetChips()[7]->isSelected());
}

// Follows the row beneath the preset chips: which extra controls a preset brings up, how the
// custom terms refit the rectangle, and how the orientation button swaps one preset for its
// mirrored one.
TEST(GeometryPanelsTest, CropRatioRowFollowsThePreset) {
    PanelFixture<CropInspector> f;
    f.panel->show();
    // Each row names a chip by its index and says whether the custom terms and the orientation
    // button show. The square, chip 2, has no orientation because swapping equal sides changes
    // nothing, and the custom chip has its own two terms instead of the button.
    const struct {
        int chip;
        bool custom;
        bool oriented;
    } cases[] = {{0, false, false}, {1, false, false}, {2, false, false},
                 {3, false, true},  {10, false, true}, {11, true, false}};
    for (const auto& c : cases) {
        f.panel->presetChips()[c.chip]->click();
        EXPECT_EQ(f.panel->customRow()->isVisible(), c.custom) << c.chip;
        EXPECT_EQ(f.panel->orientationButton()->isVisible(), c.oriented) << c.chip;
    }
    // Custom terms: a valid term refits at once, a zero term leaves the rectangle.
    DecimalField* x = f.panel->customXField();
    x->setText(QStringLiteral("1"));
    emit x->editingFinished();
    // The crop rectangle is stored in fractions of the image, so both sides are scaled back to
    // pixels before the ratio is taken. For example, 10 × 90 px is 0.05 × 0.9 in fractions, and
    // only the pixel sizes give 1 / 9.
    EXPECT_NEAR(f.editor.cropRect().width() * 200 / (f.editor.cropRect().height() * 100), 1.0 / 9.0, 1e-9);
    const QRectF before = f.editor.cropRect();
    x->setText(QStringLiteral("0"));
    emit x->editingFinished();
    // The zero is stored as typed, although no ratio can be formed from it; the rectangle simply
    // stays at its last valid fit.
    EXPECT_EQ(f.editor.customRatioX(), 0);
    EXPECT_EQ(f.editor.cropRect(), before);
    // "16:9" swapped becomes "9:16" and the rectangle refits.
    f.panel->presetChips()[7]->click();
    f.panel->orientationButton()->click();
    EXPECT_EQ(f.editor.cropPreset(), AspectPreset::ratio9x16);
    EXPECT_TRUE(f.panel->presetChips()[8]->isSelected());
    // Circular off hides the colour row; the colour stays.
    f.panel->circularToggle()->click();
    EXPECT_TRUE(f.panel->circularBackgroundRow()->isVisible());
    f.panel->circularToggle()->click();
    EXPECT_FALSE(f.panel->circularBackgroundRow()->isVisible());
}

// Walks one panel through presets, a quarter turn and an apply. The steps build on each other, so
// the expected fill and keep-size values at the end come from clicks made earlier.
TEST(GeometryPanelsTest, RotatePresetsSetAndApplyFollowsTheAngle) {
    PanelFixture<RotateInspector> f;
    QStringList labels;
    for (StudioBorderedButton* b : f.panel->presetButtons()) labels << b->label();
    EXPECT_EQ(labels, (QStringList{"-45°", "-15°", "0°", "+15°", "+45°"}));
    EXPECT_FALSE(f.panel->applyButton()->isEnabled());
    // Two presets in a row show that a preset sets the angle and does not add to it: +15 followed
    // by -15 has to give -15, where adding would give 0 and leave the apply button disabled.
    f.panel->presetButtons()[3]->click();
    f.panel->presetButtons()[1]->click();
    EXPECT_EQ(f.editor.rotateAngle(), -15);
    EXPECT_TRUE(f.panel->applyButton()->isEnabled());
    EXPECT_EQ(f.panel->angleRow()->valueText(), QStringLiteral("-15.0°"));
    // The angle is -15 here, so setting it to 0 is the one real change. The 0° preset and the
    // reset button then write the value already present and must stay silent, which keeps the
    // count at 1.
    EditorTestSupport::FieldSpy spy(f.editor);
    f.editor.setRotateAngle(0);
    f.panel->presetButtons()[2]->click();  // already 0: nothing more
    f.panel->angleRow()->resetButton()->click();
    EXPECT_EQ(spy.count(Field::rotateAngle), 1);
    // A quarter turn discards the pending angle; reset keeps the fill.
    f.panel->presetButtons()[4]->click();
    f.panel->backgroundRow()->presetButtons()[4]->click();
    f.panel->quickButtons()[1]->click();
    // The 200 × 100 image stands upright after the quarter turn, so its width is now 100. The turn
    // was carried out on the document at once, unlike the angle, which waits for the apply button.
    EXPECT_EQ(f.editor.document()->width(), 100);
    EXPECT_EQ(f.editor.rotateAngle(), 0);
    EXPECT_FALSE(f.panel->applyButton()->isEnabled());
    // Switched on before the apply so that the checks at the end can tell what an apply resets,
    // the angle, from what it keeps, the size switch and the black fill.
    f.panel->keepSizeToggle()->click();
    f.editor.setRotateAngle(30);
    EXPECT_EQ(f.panel->angleRow()->valueText(), QStringLiteral("30.0°"));
    f.panel->applyButton()->click();
    // The label is built with the same localized format and angle text, so the comparison holds in
    // whatever language the tests run.
    EXPECT_EQ(f.editor.document()->undoStack.back().label,
              L10n::text(QStringLiteral("旋转 %1$@"), QStringLiteral("30.0°")));
    EXPECT_EQ(f.editor.rotateAngle(), 0);
    EXPECT_TRUE(f.editor.rotateKeepOriginalSize());
    EXPECT_EQ(f.editor.rotateBackground(), RGBAColor::black());
}

// Covers the small angle steps, the size readout and the fill row. The readout belongs to
// auto-crop at an angle other than zero; with auto-crop off, the fill row takes its place.
TEST(GeometryPanelsTest, StraightenNudgesReadoutAndFill) {
    PanelFixture<StraightenInspector> f(EditorTestSupport::quadrants(1000, 500));
    f.panel->show();
    for (int i = 0; i < 3; ++i) f.panel->nudgeButtons()[3]->click();
    // Adding 0.1 three times in doubles gives 0.30000000000000004, which is not equal to 0.3. The
    // exact comparison therefore passes only if the angle is rounded to its step after a nudge.
    EXPECT_EQ(f.editor.straightenAngle(), 0.3);
    EXPECT_EQ(f.panel->angleRow()->valueText(), QStringLiteral("0.3°"));
    EXPECT_TRUE(f.panel->readout()->isVisible());
    f.editor.setStraightenAngle(-10);
    // The largest upright 2:1 rectangle inside the turned image has the scale 500 / (1000 · sin
    // 10° + 500 · cos 10°), about 0.7507. That gives 750 × 375 in whole pixels, and the sign of
    // the angle makes no difference.
    EXPECT_EQ(f.panel->readoutValue()->text(), QStringLiteral("750 × 375 px"));
    // The middle button returns the angle to 0, which leaves nothing to crop and nothing to apply.
    f.panel->nudgeButtons()[2]->click();
    EXPECT_FALSE(f.panel->readout()->isVisible());
    EXPECT_FALSE(f.panel->applyButton()->isEnabled());
    // A line drawn on the canvas moves the slider; a switch in the panel then keeps that angle.
    f.editor.applyStraightenFromLine(QPointF(0, 0), QPointF(100, 10));
    // The line drops 10 over a run of 100, about 5.7° off level. The angle is read back instead of
    // being written out here, so the later checks compare against exactly what the editor stored.
    const double drawn = f.editor.straightenAngle();
    // With an angle of 0 the checks below would pass without proving that the drawn angle
    // survived.
    ASSERT_NE(drawn, 0);
    EXPECT_EQ(f.panel->angleRow()->value(), drawn);
    f.panel->autoCropToggle()->click();
    EXPECT_EQ(f.editor.straightenAngle(), drawn);
    EXPECT_FALSE(f.panel->readout()->isVisible());
    EXPECT_TRUE(f.panel->backgroundRow()->isVisible());
    f.editor.setStraightenAngle(45);
    // This button adds a full degree, as the table above shows, but 45 is the upper limit, so the
    // angle stays where it is.
    f.panel->nudgeButtons()[4]->click();
    EXPECT_EQ(f.editor.straightenAngle(), 45);
}

// Where each shown button of the panel lies, by its name.
std::map<QString, QRect> buttonPlaces(QWidget* panel) {
    // Showing or hiding a row only schedules a new layout. Activating the layout and then
    // processing events settles the geometry; without this the positions could be those from
    // before the click.
    panel->layout()->activate();
    QApplication::processEvents();
    std::map<QString, QRect> places;
    for (const QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
        // Buttons hidden within the panel have no meaningful place, and unnamed ones would all
        // share the empty key. If two buttons have the same name, the later one found replaces the
        // earlier.
        if (!button->isVisibleTo(panel) || button->accessibleName().isEmpty()) continue;
        // Buttons may sit in nested containers, so their corner is mapped to the panel to make
        // positions comparable between two calls.
        places[button->accessibleName()] = QRect(button->mapTo(panel, QPoint(0, 0)), button->size());
    }
    return places;
}

// A click never moves the buttons below it: the next click lands where the user aims.
TEST(GeometryPanelsTest, ClicksMoveNoButtonOfThePanel) {
    // The apply buttons are looked up by accessible name, which is localized, so the keys go
    // through the same translation.
    const QString apply[] = {L10n::text(QStringLiteral("应用调整大小")), L10n::text(QStringLiteral("应用水平放置"))};
    {
        PanelFixture<ResizeInspector> f(EditorTestSupport::quadrants(400, 300));
        // The size is fixed before the first reading, so the two readings differ only by what the
        // click itself does to the layout.
        f.panel->resize(316, f.panel->sizeHint().height());
        f.panel->show();
        const auto before = buttonPlaces(f.panel.get());
        f.panel->presetChips()[0]->click();  // 50 %: the percent slider stands in for the fields
        const auto after = buttonPlaces(f.panel.get());
        // Stops the test with a clear failure if the button is not listed, since at() throws for a
        // missing key.
        ASSERT_TRUE(before.contains(apply[0]));
        EXPECT_EQ(after.at(apply[0]), before.at(apply[0]));
        for (PresetChip* chip : f.panel->presetChips()) {
            EXPECT_EQ(after.at(chip->accessibleName()), before.at(chip->accessibleName()))
                << chip->accessibleName().toStdString();
        }
    }
    PanelFixture<StraightenInspector> f(EditorTestSupport::quadrants(1000, 500));
    f.panel->resize(316, f.panel->sizeHint().height());
    f.panel->show();
    const auto before = buttonPlaces(f.panel.get());
    ASSERT_TRUE(before.contains(apply[1]));
    f.panel->nudgeButtons()[3]->click();  // +0.1°: the crop readout appears
    EXPECT_EQ(buttonPlaces(f.panel.get()).at(apply[1]), before.at(apply[1]));
    f.panel->autoCropToggle()->click();  // the fill colour instead
    EXPECT_EQ(buttonPlaces(f.panel.get()).at(apply[1]), before.at(apply[1]));
}

// Runs through presets, typed sizes and the enlargement limit on a 400 × 300 image, whose 4:3
// ratio explains the heights expected below.
TEST(GeometryPanelsTest, ResizePresetsModesAndFields) {
    PanelFixture<ResizeInspector> f(EditorTestSupport::quadrants(400, 300));
    f.panel->show();
    EXPECT_EQ(f.panel->widthField()->label(), QStringLiteral("Width (long side)"));
    EXPECT_EQ(f.panel->currentSize()->text(), QStringLiteral("400 × 300"));
    // A percent preset also changes the mode, so the switch, the slider row and the pixel fields
    // all have to follow from this single click.
    f.panel->presetChips()[0]->click();  // 50%
    EXPECT_TRUE(f.panel->modeSwitch()->segments()[1]->isSelected());
    EXPECT_FALSE(f.panel->modeSwitch()->segments()[0]->isSelected());
    EXPECT_TRUE(f.panel->percentRow()->isVisible());
    EXPECT_FALSE(f.panel->pixelInput()->isVisible());
    EXPECT_EQ(f.panel->percentRow()->valueText(), QStringLiteral("50%"));
    EXPECT_EQ(f.panel->targetSize()->text(), QStringLiteral("200 × 150"));
    // A pixel preset switches the mode back. The height follows the 4:3 ratio: 1920 · 300 / 400 =
    // 1440.
    f.panel->presetChips()[3]->click();  // 1920px
    EXPECT_EQ(f.editor.resizeMode(), ResizeMode::pixels);
    EXPECT_TRUE(f.panel->modeSwitch()->segments()[0]->isSelected());
    EXPECT_EQ(f.panel->widthField()->field()->text(), QStringLiteral("1920"));
    EXPECT_EQ(f.panel->heightField()->field()->text(), QStringLiteral("1440"));
    // The accepted range is 1 to 20000. The order of the rows matters: "abc" and the empty text
    // are expected to keep the value left by the row before them, which is the clamped 20000.
    const struct {
        const char* typed;
        int width;
    } cases[] = {{"0", 1}, {"-7", 1}, {"25000", 20000}, {"abc", 20000}, {"", 20000}, {"800", 800}};
    for (const auto& c : cases) {
        commit(f.panel->widthField(), QString::fromUtf8(c.typed));
        EXPECT_EQ(f.editor.resizeWidth(), c.width) << c.typed;
        EXPECT_EQ(f.panel->widthField()->field()->text(), QString::number(c.width)) << c.typed;
    }
    // The aspect ratio is still held after the clamped and rejected entries: 800 · 300 / 400 =
    // 600.
    EXPECT_EQ(f.editor.resizeHeight(), 600);
    // The switch has no segment of its own for the long-edge mode; the pixel segment stands for
    // it.
    f.editor.setResizeMode(ResizeMode::longEdge);
    EXPECT_TRUE(f.panel->modeSwitch()->segments()[0]->isSelected());
    // Never-enlarge: 200 % keeps the current size and applying says so without an undo step.
    f.panel->noEnlargeToggle()->click();
    f.panel->presetChips()[2]->click();
    EXPECT_EQ(f.panel->targetSize()->text(), QStringLiteral("400 × 300"));
    EXPECT_FALSE(f.editor.document()->canUndo());
    // The percent reset returns to 100.
    f.panel->percentRow()->resetButton()->click();
    EXPECT_EQ(f.editor.resizePercent(), 100);
}

// Unlike the settings in the other panels, a flip changes the image on the click itself, so three
// clicks have to leave three undo steps.
TEST(GeometryPanelsTest, FlipButtonsAreOneUndoStepEach) {
    PanelFixture<FlipInspector> f;
    const auto buttons = f.panel->findChildren<QAbstractButton*>();
    // Guards the indexing below, where the first button flips horizontally and the second
    // vertically.
    ASSERT_EQ(buttons.size(), 2);
    const QImage original = f.editor.document()->currentImage;
    buttons[0]->click();
    buttons[0]->click();
    buttons[1]->click();
    ASSERT_EQ(f.editor.document()->undoStack.size(), 3u);
    EXPECT_EQ(f.editor.document()->undoStack[0].label, L10n::text(QStringLiteral("水平反转")));
    EXPECT_EQ(f.editor.document()->undoStack[2].label, L10n::text(QStringLiteral("垂直反转")));
    // Undoes just the vertical flip. The two horizontal flips cancel each other, so the image
    // equals the original although two steps are still on the stack.
    f.editor.undo();
    EXPECT_EQ(f.editor.document()->currentImage, original);
}

}  // namespace

namespace {

// The pane never scrolls sideways: at its narrowest (264 less the 16-point insets) every panel fits.
TEST(GeometryPanelsTest, EveryPanelFitsTheNarrowestPane) {
    EditorFixture f;
    f.load();
    // All panels share one editor, so a single change to it reaches each of them. They are
    // declared after the fixture and are therefore destroyed before the editor they refer to.
    const std::unique_ptr<QWidget> panels[] = {
        std::make_unique<CropInspector>(f.editor),   std::make_unique<FlipInspector>(f.editor),
        std::make_unique<RotateInspector>(f.editor), std::make_unique<StraightenInspector>(f.editor),
        std::make_unique<ResizeInspector>(f.editor), std::make_unique<BackdropInspector>(f.editor),
    };
    // Both changes come after the panels are built and bring out rows that could widen them: the
    // settings of an enabled backdrop, and the straighten panel's fill colour.
    f.editor.updateBackdrop(false, [](BackdropConfig& b) { b.isEnabled = true; });
    f.editor.setStraightenAutoCrop(false);
    for (const auto& panel : panels) {
        // The minimum width is what the layout cannot go below: 264 less 16 on either side leaves
        // 232.
        EXPECT_LE(panel->minimumSizeHint().width(), 264 - 32) << panel->metaObject()->className();
    }
    // A long switch title wraps, and a click on its text counts.
    auto* straighten = static_cast<StraightenInspector*>(panels[3].get());
    straighten->resize(232, 900);
    straighten->show();
    QCheckBox* autoCrop = straighten->autoCropToggle();
    EXPECT_LE(autoCrop->width(), 232);
    // The click lands 5 px from the right edge, far from the check mark at the left, so it tests
    // the text area. Auto-crop was switched off above, and the toggle has to turn it on again.
    QTest::mouseClick(autoCrop, Qt::LeftButton, {}, QPoint(autoCrop->width() - 5, autoCrop->height() / 2));
    EXPECT_TRUE(f.editor.straightenAutoCrop());
}

}  // namespace
