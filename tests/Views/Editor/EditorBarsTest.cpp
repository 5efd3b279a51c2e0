/*
 * Checks how the editor's top toolbar and bottom control bar give up space as they get narrower,
 * and how their buttons follow the editor's state. Width tables pin the exact pixel where a layout
 * changes, and whatever leaves a bar must turn up in its overflow menu. Menus are read after an
 * explicit rebuildMenu(), since the tests do not open them. The last test covers the colour
 * readout, which takes the hovered pixel from the hover state and the format from the editor.
 */
#include "Views/Common/ImageOCRButton.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "Views/Editor/EditorBottomControlBar.h"
#include "Views/Editor/LiveColorStatusWidget.h"
#include "Views/Editor/VorlixClearButton.h"
#include "Views/Editor/VorlixToolButton.h"
#include "Views/Editor/VorlixToolbarView.h"

#include "State/Editor/EditorViewModel.h"
#include "State/Editor/HoverReadoutState.h"

#include "State/Editor/EditorTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Starts without a document, so tests can look at the bars in their empty state before calling
// open(). The fakes are declared ahead of the view model, which is built with them.
struct EditorFixture {
    FakeClipboard clipboard;
    FakeTextRecognizer recognizer;
    EditorViewModel editor{clipboard, recognizer};
    void open() { editor.loadImage(EditorTestSupport::quadrants(200, 100), QStringLiteral("shot"), std::nullopt); }
};

// The pending events are processed so that layout caused by the resize and the show has happened
// before a test reads what is visible.
void showAtWidth(QWidget& bar, int width) {
    bar.resize(width, 38);
    bar.show();
    QApplication::processEvents();
}

// Separators become "-", so the grouping of a menu can be compared along with its texts.
QStringList entries(QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Adds up booleans, one per tool. isVisibleTo asks whether a button would show inside the bar,
// which does not depend on the bar itself being on screen.
int visibleTools(const VorlixToolbarView& bar) {
    int n = 0;
    for (const AnnotationTool tool : allCases<AnnotationTool>()) n += bar.toolButton(tool)->isVisibleTo(&bar);
    return n;
}

}  // namespace

// The rows come in pairs, a width that still holds a layout and the next pixel down, where it
// breaks. Without annotations the labels need 1188 and all twelve compact tools need 788; below
// that, tools move to the menu. An annotation brings in the clear button, which raises the first
// limit to 1296. At 837 the clear button is the first to go, while all twelve tools stay.
TEST(VorlixToolbarViewTest, WidthDecidesWhichToolsStayInTheBar) {
    struct Case {
        int width;
        bool annotations;
        int tools;
        bool compact;
        bool clearInline;
        bool overflow;
    };
    const Case cases[]{
        {1188, false, 12, false, false, false}, {1187, false, 12, true, false, false},
        {1296, true, 12, false, true, false},   {1295, true, 12, true, true, false},
        {838, true, 12, true, true, false},     {837, true, 12, true, false, true},
        {788, false, 12, true, false, false},   {787, false, 11, true, false, true},
        {196, false, 2, true, false, true},     {195, false, 1, true, false, true},
        {118, false, 1, true, false, true},     {117, false, 0, true, false, true},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        f.open();
        // The clear button has a place in the bar only when there is something to clear, so these
        // rows need an annotation.
        if (c.annotations) f.editor.addAnnotation(EditorTestSupport::arrow(), false);
        VorlixToolbarView bar(f.editor);
        showAtWidth(bar, c.width);
        EXPECT_EQ(visibleTools(bar), c.tools) << c.width;
        // The select button's face is read even at 117, where no tool is left in the bar, because
        // the compact flag does not depend on the button being visible.
        EXPECT_EQ(bar.toolButton(AnnotationTool::select)->face().compact, c.compact) << c.width;
        EXPECT_EQ(bar.clearButton()->isVisibleTo(&bar), c.clearInline) << c.width;
        EXPECT_EQ(bar.overflowButton()->isVisibleTo(&bar), c.overflow) << c.width;
    }
}

TEST(VorlixToolbarViewTest, OverflowMenuListsTheHiddenToolsAndClear) {
    EditorFixture f;
    f.open();
    f.editor.addAnnotation(EditorTestSupport::arrow(), false);
    VorlixToolbarView bar(f.editor);
    showAtWidth(bar, 830);  // all twelve compact, no room for the inline clear button
    bar.rebuildMenu();
    EXPECT_EQ(entries(bar.overflowButton()->menu()), QStringList{"Clear Annotations"});

    showAtWidth(bar, 700);
    // The ruler is chosen last, so its entry must be the checked one and its name must appear in
    // the tooltip, although the backdrop was active just before.
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::backdrop));
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::ruler));
    bar.rebuildMenu();
    const QStringList menu = entries(bar.overflowButton()->menu());
    ASSERT_GE(menu.size(), 4);
    // The end of the menu is compared, not the whole, so the test does not depend on how many
    // tools fit at 700. The last four entries are two tools, a separator and the clear action.
    EXPECT_EQ(menu.mid(menu.size() - 4), (QStringList{"Ruler (1-3)", "Backdrop (K)", "-", "Clear Annotations"}));
    // The slice above starts at size minus 4, so this index is the ruler's entry.
    EXPECT_TRUE(bar.overflowButton()->menu()->actions().at(menu.size() - 4)->isChecked());
    EXPECT_TRUE(bar.overflowButton()->isHighlighted());
    EXPECT_EQ(InstantTooltip::of(bar.overflowButton())->title(),
              QStringLiteral("More Annotation Tools (current: Ruler)"));
    // A geometry tool highlights nothing.
    f.editor.setActiveTool(ActiveEditorTool::geometry(EditorTool::crop));
    EXPECT_FALSE(bar.overflowButton()->isHighlighted());
}

// The same bar is kept from the empty editor to the cleared one, so the checks show that its
// buttons update in place and do not need a new bar.
TEST(VorlixToolbarViewTest, ButtonsFollowTheEditorState) {
    EditorFixture f;
    VorlixToolbarView bar(f.editor);
    showAtWidth(bar, 1300);
    // No document: every tool is off and there is nothing to clear.
    EXPECT_FALSE(bar.toolButton(AnnotationTool::text)->isEnabled());
    EXPECT_FALSE(bar.clearButton()->isVisibleTo(&bar));
    f.open();
    VorlixToolButton* select = bar.toolButton(AnnotationTool::select);
    EXPECT_TRUE(select->isEnabled());
    EXPECT_TRUE(select->face().active);
    EXPECT_EQ(select->face().icon, QStringLiteral("cursorarrow"));
    // The select tool is already active, so clicking it switches to the marquee instead of
    // choosing the tool; a further click switches back.
    select->click();  // select again: the marquee
    EXPECT_TRUE(f.editor.imageMarqueeActive());
    EXPECT_EQ(select->face().icon, QStringLiteral("rectangle.dashed"));
    EXPECT_EQ(select->face().label, QStringLiteral("Marquee"));
    // While the hand is showing, its icon takes the place of the marquee's, but the marquee mode
    // stays on underneath and the next click still ends it.
    f.editor.setSpaceHandVisible(true);
    EXPECT_EQ(select->face().icon, QStringLiteral("hand.raised"));
    select->click();
    EXPECT_FALSE(f.editor.imageMarqueeActive());
    EXPECT_EQ(select->face().label, QStringLiteral("Select"));

    bar.toolButton(AnnotationTool::backdrop)->click();  // turns the backdrop on
    bar.toolButton(AnnotationTool::text)->click();
    EXPECT_TRUE(bar.toolButton(AnnotationTool::text)->face().active);
    // Two separate flags: the backdrop remains on after another tool is chosen, but its button no
    // longer counts as the active tool.
    EXPECT_TRUE(bar.toolButton(AnnotationTool::backdrop)->face().backdropOn);
    EXPECT_FALSE(bar.toolButton(AnnotationTool::backdrop)->face().active);
    EXPECT_TRUE(bar.clearButton()->isVisibleTo(&bar) == false);  // the backdrop is no annotation
    f.editor.addAnnotation(EditorTestSupport::arrow(), false);
    ASSERT_TRUE(bar.clearButton()->isVisibleTo(&bar));
    bar.clearButton()->click();
    EXPECT_TRUE(f.editor.annotations().empty());
    EXPECT_FALSE(bar.clearButton()->isVisibleTo(&bar));
}

// Pairs of neighbouring widths again mark the limits. Going narrower, labels are dropped below
// 932, the colour readout leaves below 716, paste and text recognition below 482, and undo and
// redo below 326. The menu column lists what must then be in the overflow menu.
TEST(EditorBottomControlBarTest, WidthDecidesWhichGroupsStayInTheRow) {
    struct Case {
        int width;
        bool compact;
        bool undoRedo;
        bool secondary;
        bool colour;
        QStringList menu;
    };
    const QStringList picker{"Colour Format (Tab to Copy)"};
    const Case cases[]{
        {932, false, true, true, true, {}},
        {931, true, true, true, true, {}},
        {716, true, true, true, true, {}},
        {715, true, true, true, false, picker},
        {482, true, true, true, false, picker},
        {481,
         true,
         true,
         false,
         false,
         {"Recognize Text in Image (Ctrl+T)", "Paste from Clipboard (Ctrl+V)", "Revert to Original Image",
          "Compare with Original", "-", "Colour Format (Tab to Copy)"}},
        {326,
         true,
         true,
         false,
         false,
         {"Recognize Text in Image (Ctrl+T)", "Paste from Clipboard (Ctrl+V)", "Revert to Original Image",
          "Compare with Original", "-", "Colour Format (Tab to Copy)"}},
        {325,
         true,
         false,
         false,
         false,
         {"Recognize Text in Image (Ctrl+T)", "Paste from Clipboard (Ctrl+V)", "Undo (Ctrl+Z)", "Redo (Ctrl+Shift+Z)",
          "Revert to Original Image", "Compare with Original", "-", "Colour Format (Tab to Copy)"}},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        f.open();
        EditorBottomControlBar bar(f.editor, {});
        showAtWidth(bar, c.width);
        EXPECT_EQ(bar.openButton()->isCompact(), c.compact) << c.width;
        EXPECT_EQ(bar.undoButton()->isVisibleTo(&bar), c.undoRedo) << c.width;
        EXPECT_EQ(bar.pasteButton()->isVisibleTo(&bar), c.secondary) << c.width;
        EXPECT_EQ(bar.ocrButton()->isVisibleTo(&bar), c.secondary) << c.width;
        EXPECT_EQ(bar.colorReadout()->isVisibleTo(&bar), c.colour) << c.width;
        // The colour readout is the first group to leave the row, so the overflow button is needed
        // exactly when the readout is missing.
        EXPECT_EQ(bar.overflowButton()->isVisibleTo(&bar), !c.colour) << c.width;
        // Copy stays in the row at every width in the table.
        EXPECT_TRUE(bar.copyButton()->isVisibleTo(&bar));
        // Rebuilt for the wide rows too, where the button is hidden and the menu must come out
        // empty.
        bar.rebuildMenu();
        EXPECT_EQ(entries(bar.overflowButton()->menu()), c.menu) << c.width;
    }
}

// Follows one bar from no document, through an opened image, to an edited one. The controls moved
// to the menu are checked directly as well, since a hidden button still carries its enabled state.
TEST(EditorBottomControlBarTest, EnabledStatesAndTexts) {
    EditorFixture f;
    int copies = 0;
    int opens = 0;
    // The open and copy callbacks count their calls. Save and export are left empty, and their
    // buttons are not clicked in this test.
    EditorBottomControlBar bar(f.editor, {.onOpenImage = [&] { ++opens; },
                                          .onCopyOutput = [&] { ++copies; },
                                          .onSaveOverwrite = {},
                                          .onRequestExport = {}});
    showAtWidth(bar, 300);  // everything that can move is in the menu
    for (QWidget* control :
         std::initializer_list<QWidget*>{bar.undoButton(), bar.redoButton(), bar.revertButton(), bar.compareButton(),
                                         bar.ocrButton(), bar.copyButton(), bar.saveButton(), bar.exportButton()}) {
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    }
    // Opening and pasting are the ways to get an image, so they must work without a document.
    EXPECT_TRUE(bar.openButton()->isEnabled());
    EXPECT_TRUE(bar.pasteButton()->isEnabled());
    bar.rebuildMenu();
    for (const QAction* action : bar.overflowButton()->menu()->actions()) {
        // Separators carry no state of interest, and the colour format entry is a submenu, so both
        // are left out of the rule that paste alone is enabled.
        if (action->isSeparator() || action->menu()) continue;
        EXPECT_EQ(action->isEnabled(), action->text().startsWith(QStringLiteral("Paste")))
            << action->text().toStdString();
    }
    // A pasted image has no file to overwrite.
    EXPECT_EQ(InstantTooltip::of(bar.saveButton())->title(),
              QStringLiteral("No original file for this image; use Export"));
    EXPECT_EQ(InstantTooltip::of(bar.saveButton())->shortcut(), QStringLiteral("⌘E"));

    f.open();
    EXPECT_TRUE(bar.copyButton()->isEnabled());
    EXPECT_FALSE(bar.revertButton()->isEnabled());  // nothing changed yet
    // The annotation is the first change to the image, which is what gives revert, compare and
    // undo something to act on.
    f.editor.addAnnotation(EditorTestSupport::arrow(), false);
    EXPECT_TRUE(bar.revertButton()->isEnabled());
    EXPECT_TRUE(bar.compareButton()->isEnabled());
    EXPECT_TRUE(bar.undoButton()->isEnabled());
    bar.compareButton()->click();
    EXPECT_TRUE(f.editor.isComparingOriginal());
    EXPECT_EQ(InstantTooltip::of(bar.compareButton())->title(), QStringLiteral("Stop Comparing with Original"));
    bar.copyButton()->click();
    bar.openButton()->click();
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(opens, 1);

    // The menu's format picker writes the editor's format.
    bar.rebuildMenu();
    // The format picker is the last entry of the menu, and its choices sit in a submenu.
    QMenu* formats = bar.overflowButton()->menu()->actions().back()->menu();
    ASSERT_NE(formats, nullptr);
    // Index 2 is the RGB format here, as it is in the readout's own combo box.
    formats->actions().at(2)->trigger();
    EXPECT_EQ(f.editor.colorFormat(), ColorFormat::rgb);
}

TEST(LiveColorStatusWidgetTest, ShowsTheHoveredSampleInTheChosenFormat) {
    EditorFixture f;
    // The readout must share the hover state of the editor it is given, or samples set below would
    // not reach it.
    LiveColorStatusWidget pill(f.editor.hoverState(), f.editor);
    EXPECT_EQ(pill.width(), 256);
    EXPECT_EQ(pill.valueText(), QStringLiteral("Hover to Pick · Tab"));
    EXPECT_EQ(pill.positionText(), QString());
    f.editor.hoverState().setHoveredSample(SampledPixelColor{.r = 255, .g = 0, .b = 128, .a = 255, .x = 12, .y = 7});
    // 255, 0 and 128 are FF, 00 and 80 in hexadecimal; the alpha of 255 does not appear in the
    // text.
    EXPECT_EQ(pill.valueText(), QStringLiteral("#FF0080"));
    EXPECT_EQ(pill.positionText(), QStringLiteral("(12,7)"));
    // Changing the index alone would not count as a user's choice, so activated is emitted as well
    // to write the format to the editor.
    pill.formatPicker()->setCurrentIndex(2);
    emit pill.formatPicker()->activated(2);
    EXPECT_EQ(f.editor.colorFormat(), ColorFormat::rgb);
    EXPECT_EQ(pill.valueText(), QStringLiteral("rgb(255, 0, 128)"));
    f.editor.setColorFormat(ColorFormat::hsl);  // from the bar's menu or elsewhere
    // The link runs both ways: a format set on the editor must also move the picker's selection.
    EXPECT_EQ(pill.formatPicker()->currentText(), QStringLiteral("HSL"));
}
