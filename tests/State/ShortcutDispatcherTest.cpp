/*
 * Feeds hand-made key presses to a ShortcutDispatcher and checks both its answer and the effects:
 * true means the key was consumed, false that it passes on. Fixture joins a real app state and
 * editor to fakes for the clipboard, text field, environment and main window. The fake text field
 * is shared: the app state asks it about focus, and the environment clears that focus when text
 * editing is ended. A Fixture starts in editor mode without a document, so tests that need an
 * image call open() first.
 */
#include "State/ShortcutDispatcher.h"

#include "Models/AppIdentity.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/EditorViewModel.h"
#include "State/Editor/HoverReadoutState.h"
#include "State/KorvaneAppState.h"
#include "State/FocusedTextField.h"
#include "State/ShortcutEnvironment.h"

#include "State/Editor/EditorTestSupport.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeMainWindowPresenter.h"

#include <gtest/gtest.h>

namespace K = ShortcutKeyCodes;

namespace {

// Focus is a plain flag that tests set directly, so no real widget is needed to put the dispatcher
// into its text-field state.
struct FakeTextField final : FocusedTextField {
    bool isFocused() const override { return focused; }
    void perform(StandardEditAction) override {}
    bool focused = false;
};

// Answers the dispatcher's question about modal windows from a flag and records its requests, so a
// test can count ended edits and compare toasts.
class FakeShortcutEnvironment final : public ShortcutEnvironment {
public:
    explicit FakeShortcutEnvironment(FakeTextField& field) : field_(field) {}
    bool hasModalWindow() const override { return modal; }
    void endKeyWindowTextEditing() override {
        ++endedEditing;
        // Dropping the focus here lets the next Escape move on. If the flag stayed set, the Escape
        // chain test would not get past its second step.
        field_.focused = false;
    }
    void showFloatingToast(const QString& message, const QString& symbol) override {
        // Joining message and symbol with a bar lets one string comparison cover both.
        toasts.append(message + "|" + symbol);
    }

    bool modal = false;
    int endedEditing = 0;
    QStringList toasts;

private:
    FakeTextField& field_;
};

const ShortcutModifiers none;
const ShortcutModifiers shift{.shift = true};
// In these flags command stands for the Ctrl key and control for Super, as the case names and
// comments further down show.
const ShortcutModifiers command{.command = true};
const ShortcutModifiers option{.option = true};
const ShortcutModifiers control{.control = true};

// The code is optional so that a test can choose what the dispatcher has to go by: a key code with
// empty characters, characters without a code, or both.
ShortcutKeyPress key(std::optional<std::uint32_t> code, const QString& chars, ShortcutModifiers flags = {},
                     bool repeat = false) {
    return {.keyCode = code, .chars = chars, .flags = flags, .isRepeat = repeat};
}
// With no key code given, the press can only be recognised by its character.
ShortcutKeyPress letter(const QString& chars, ShortcutModifiers flags = {}, bool repeat = false) {
    return key(std::nullopt, chars, flags, repeat);
}
const ShortcutKeyPress escape = key(K::escape, {});

// Each call creates a new id, so a test that compares ids has to keep the item it added.
AnnotationItem textItem() {
    AnnotationKinds::Text text;
    text.origin = {5, 5};
    text.text = QStringLiteral("hello");
    text.fontSize = 24;
    return {QUuid::createUuid(), text, std::nullopt};
}

struct Fixture {
    Fixture() : state(false, std::make_unique<FakeClipboard>()), environment(field), dispatcher(state, environment) {
        state.focusedTextField = &field;
        // Copy-on-close is turned on for every test; the Escape tests that expect a copy and a
        // toast depend on it.
        state.settings().setCopyOnClose(true);
        state.captureCoordinator().windows().registerMainWindow(&window);
        state.setMode(AppMode::editor);
    }
    // The window member is declared after the state and so is destroyed first. The destructor body
    // runs before either goes, which makes this the place to take the window's pointer back out of
    // the state.
    ~Fixture() { state.captureCoordinator().windows().unregisterMainWindow(&window); }
    EditorViewModel& editor() { return state.editorVM(); }
    // The cast holds because the constructor hands the state a FakeClipboard; it must change if
    // another clipboard is ever passed in.
    FakeClipboard& clipboard() { return static_cast<FakeClipboard&>(state.clipboard()); }
    // The size matters to other tests: the nudge test works out its expected values from a width
    // of 200.
    void open() { editor().loadImage(EditorTestSupport::quadrants(200, 100), QStringLiteral("shot"), std::nullopt); }
    // Without a window argument the dispatcher gets no window at all; the tests about windows pass
    // one explicitly.
    bool press(const ShortcutKeyPress& k, const std::optional<ShortcutWindow>& window = std::nullopt) {
        return dispatcher.handleKeyDown(k, window);
    }

    // The declaration order counts: the environment refers to the field, and the dispatcher is
    // built from the state and the environment, so each must come after what it uses.
    KorvaneAppState state;
    FakeTextField field;
    FakeShortcutEnvironment environment;
    FakeMainWindowPresenter window;
    ShortcutDispatcher dispatcher;
};

}  // namespace

TEST(ShortcutDispatcherTest, ToolCharactersChooseTools) {
    struct Case {
        ShortcutKeyPress press;
        AnnotationTool tool;
        // Only the digit keys set this; where it is empty the ruler mode is not checked.
        std::optional<RulerSubMode> ruler;
    };
    const Case cases[]{
        {letter("a"), AnnotationTool::arrowLine, {}},
        {letter("l"), AnnotationTool::arrowLine, {}},
        {letter("r"), AnnotationTool::rectangle, {}},
        {letter("t"), AnnotationTool::text, {}},
        {letter("c"), AnnotationTool::counter, {}},
        {letter("d"), AnnotationTool::freehand, {}},
        {letter("h"), AnnotationTool::highlighter, {}},
        {letter("b"), AnnotationTool::blurErase, {}},
        {letter("m"), AnnotationTool::magnifier, {}},
        {letter("s"), AnnotationTool::spotlight, {}},
        {letter("k"), AnnotationTool::backdrop, {}},
        {letter("v"), AnnotationTool::select, {}},
        {letter("2"), AnnotationTool::ruler, RulerSubMode::smartHorizontal},
        {letter("3"), AnnotationTool::ruler, RulerSubMode::smartVertical},
        {letter("1"), AnnotationTool::ruler, RulerSubMode::manual},
        // Shift may be held: the character is already lower-cased.
        {letter("r", shift), AnnotationTool::rectangle, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.open();
        // The starting tool differs from the expected one, so a press that does nothing cannot
        // pass. V begins from the text tool because select is its own result.
        f.editor().setActiveTool(
            ActiveEditorTool::annotation(c.press.chars == "v" ? AnnotationTool::text : AnnotationTool::select));
        EXPECT_TRUE(f.press(c.press)) << c.press.chars.toStdString();
        EXPECT_EQ(f.editor().activeTool(), ActiveEditorTool::annotation(c.tool)) << c.press.chars.toStdString();
        if (c.ruler) {
            EXPECT_EQ(f.editor().rulerSubMode(), *c.ruler);
        }
    }
    Fixture f;
    f.open();
    // A and L both choose arrowLine, so the table above cannot tell them apart; the head style,
    // single before and none after L, does.
    EXPECT_EQ(f.editor().arrowHeadStyle(), ArrowHeadStyle::single);
    f.press(letter("l"));
    EXPECT_EQ(f.editor().arrowHeadStyle(), ArrowHeadStyle::none);  // L is the plain line
}

// Each row must be passed on and must also leave the select tool current, so a key that is refused
// but still changes the tool fails too.
TEST(ShortcutDispatcherTest, EditorKeysThatPassOn) {
    struct Case {
        const char* name;
        bool document;
        bool textFocus;
        ShortcutKeyPress press;
    };
    const Case cases[]{
        {"letter without document", false, false, letter("r")},
        {"tab without document", false, false, key(K::tab, {})},
        {"letter in a text field", true, true, letter("r")},
        {"delete in a text field", true, true, key(K::deleteKey, {})},
        {"unknown character", true, false, letter("x")},
        {"two characters", true, false, letter("ab")},
        {"no character", true, false, key(K::home, {})},
        {"letter with option", true, false, letter("r", option)},
        {"letter with super", true, false, letter("r", control)},
        {"letter with ctrl", true, false, letter("r", command)},
        {"delete without selection", true, false, key(K::forwardDelete, {})},
        {"tab with ctrl", true, false, key(K::tab, {}, command)},
        {"return without text selected", true, false, key(K::returnKey, {})},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.document) f.open();
        f.field.focused = c.textFocus;
        EXPECT_FALSE(f.press(c.press)) << c.name;
        EXPECT_EQ(f.editor().activeTool(), ActiveEditorTool::annotation(AnnotationTool::select)) << c.name;
    }
}

TEST(ShortcutDispatcherTest, RepeatedVDoesNotToggleTheMarquee) {
    Fixture f;
    f.open();
    // The held key is consumed, so it goes nowhere else, but only the fresh press below switches
    // the marquee on.
    EXPECT_TRUE(f.press(letter("v", {}, true)));
    EXPECT_FALSE(f.editor().imageMarqueeActive());
    EXPECT_TRUE(f.press(letter("v")));
    EXPECT_TRUE(f.editor().imageMarqueeActive());
}

TEST(ShortcutDispatcherTest, ReturnEditsTheSelectedTextOnceAndDeleteRemovesTheSelection) {
    Fixture f;
    f.open();
    const AnnotationItem item = textItem();
    // The Return presses below act on this item with no further selecting, so it has to be
    // selected as it is added.
    f.editor().addAnnotation(item, true);
    EXPECT_TRUE(f.press(key(K::returnKey, {}, {}, true)));  // consumed, but a repeat does not open the edit
    EXPECT_FALSE(f.editor().isEditingText());
    EXPECT_FALSE(f.press(key(K::returnKey, {}, shift)));  // only without modifiers
    EXPECT_TRUE(f.press(key(K::keypadEnter, {})));
    EXPECT_TRUE(f.editor().isEditingText());
    EXPECT_EQ(f.editor().editingTextID(), item.id);
    // While the text is edited every other key belongs to it.
    EXPECT_FALSE(f.press(key(K::deleteKey, {})));
    f.editor().commitTextEditingIfNeeded();
    // Delete works on the selection, not on the text that was just being edited, so the selection
    // is set explicitly after the commit.
    f.editor().setSelectedAnnotationIDs({item.id});
    EXPECT_FALSE(f.press(key(K::deleteKey, {}, option)));
    EXPECT_TRUE(f.press(key(K::deleteKey, {})));
    EXPECT_TRUE(f.editor().annotations().empty());
}

TEST(ShortcutDispatcherTest, MarqueeNudgesTheSelectionInsteadOfChoosingTools) {
    Fixture f;
    f.open();                            // 200 × 100 canvas at zoom 1
    f.editor().activateSelectionTool();  // select is current: the marquee turns on
    ASSERT_TRUE(f.editor().imageMarqueeActive());
    // Fit-to-window is turned off and the zoom fixed at 1 so that the steps below can be counted
    // in whole image pixels, each 1/200 of the width.
    f.editor().setIsFitToWindow(false);
    f.editor().setZoomScale(1);
    f.editor().setImageSelection(QRectF(0.1, 0.1, 0.5, 0.5));
    EXPECT_TRUE(f.press(key(K::a, "a")));  // the right edge moves one pixel left
    EXPECT_EQ(f.editor().activeTool(), ActiveEditorTool::annotation(AnnotationTool::select));
    // Selections are stored as fractions of the image: one pixel off the right edge takes the
    // width from 0.5 to 0.495.
    EXPECT_NEAR(f.editor().imageSelection()->width(), 0.5 - 1.0 / 200, 1e-9);
    EXPECT_TRUE(f.press(key(K::a, "a", control)));  // Super+A: the left edge
    EXPECT_NEAR(f.editor().imageSelection()->x(), 0.1 - 1.0 / 200, 1e-9);
    EXPECT_TRUE(f.press(key(K::right, {}, shift)));
    // Shift moves ten pixels at a time. Super+A left x at 0.095, and 10/200 more gives 0.145,
    // which is 0.1 + 9/200.
    EXPECT_NEAR(f.editor().imageSelection()->x(), 0.1 + 9.0 / 200, 1e-9);
    // With Ctrl they are no nudge keys, and Ctrl+T still recognises text.
    const QRectF before = *f.editor().imageSelection();
    EXPECT_FALSE(f.press(key(K::right, {}, command)));
    EXPECT_EQ(*f.editor().imageSelection(), before);
    EXPECT_TRUE(f.press(key(K::t, "t", command)));
    EXPECT_TRUE(f.editor().isPerformingOCR());
}

TEST(ShortcutDispatcherTest, TabCopiesTheHoveredColour) {
    Fixture f;
    f.open();
    // Tab copies the colour under the pointer, so a hover position inside the 200 × 100 image has
    // to be set first.
    f.editor().updateHover(QPointF(150, 80), QPointF(150, 80));
    EXPECT_TRUE(f.press(key(K::tab, {}, shift)));  // Shift+Tab arrives as Backtab, still Tab
    ASSERT_EQ(f.clipboard().writtenTexts.size(), 1);
    EXPECT_TRUE(f.clipboard().writtenTexts.front().startsWith('#'));
}

TEST(ShortcutDispatcherTest, EscapeWalksDownTheChain) {
    Fixture f;
    f.open();
    f.editor().beginNewText(QPointF(10, 10));
    f.editor().setEditingTextDraft(QStringLiteral("dropped"));
    // The selection exists from the start, so a press that did two steps of the chain at once
    // would be noticed by the checks in between.
    f.editor().setImageSelection(QRectF(0, 0, 0.5, 0.5));

    EXPECT_TRUE(f.press(escape));  // 1. the open text edit is cancelled, nothing else
    EXPECT_FALSE(f.editor().isEditingText());
    EXPECT_TRUE(f.editor().annotations().empty());
    EXPECT_TRUE(f.editor().imageSelection().has_value());

    f.field.focused = true;
    EXPECT_TRUE(f.press(escape));  // 2. an inspector field gives up the focus
    EXPECT_EQ(f.environment.endedEditing, 1);
    EXPECT_TRUE(f.editor().imageSelection().has_value());

    EXPECT_TRUE(f.press(escape));  // 3. the marquee selection goes
    EXPECT_FALSE(f.editor().imageSelection().has_value());
    EXPECT_EQ(f.window.hidden, 0);

    EXPECT_TRUE(f.press(escape));  // 4. copy, toast and hide
    // This last step copies only because a document is open and Fixture turned copy-on-close on;
    // the test after next covers the other combinations.
    EXPECT_EQ(f.clipboard().written.size(), 1);
    EXPECT_EQ(f.environment.toasts, QStringList{"Copied the edited image to the clipboard|doc.on.doc.fill"});
    EXPECT_EQ(f.window.hidden, 1);
}

TEST(ShortcutDispatcherTest, EscapeEndsAPickThenLeavesTheChatReview) {
    Fixture f;
    f.open();
    f.editor().startChatReview(true);
    ChatReview* review = f.editor().chatReview();
    // Starting the review leaves it busy for a while, so the test waits, for at most 60000 ms,
    // before adding a region and starting a pick.
    ASSERT_TRUE(EditorTestSupport::waitFor([&] { return !review->busy(); }, 60000));
    review->add(QRectF(10, 10, 30, 30));
    review->beginSampling();
    int asked = 0;
    // Counts the question and agrees to it in one go: the first call makes asked 1, and 1 > 0 is
    // true.
    f.editor().confirmDiscardChatEdits = [&] { return ++asked > 0; };

    EXPECT_TRUE(f.press(escape));  // the pick is abandoned, the review stays
    EXPECT_EQ(review->sampling(), ChatReviewSampling::idle());
    EXPECT_EQ(f.editor().chatReview(), review);
    EXPECT_TRUE(f.press(escape));  // then the review is left, after the question
    // A count of exactly 1 also proves that the first Escape, which only ended the pick, asked
    // nothing.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.editor().chatReview(), nullptr);
    EXPECT_EQ(f.window.hidden, 0);
}

TEST(ShortcutDispatcherTest, EscapeHidesWithoutToastWhenNothingIsCopied) {
    struct Case {
        AppMode mode;
        bool document;
        bool copyOnClose;
        bool refuses;
    };
    const Case cases[]{
        {AppMode::editor, false, true, false},  // an empty editor
        {AppMode::editor, true, false, false},  // copy-on-close off
        {AppMode::editor, true, true, true},    // the clipboard refused
        {AppMode::combine, true, true, false},  // no output to copy there
        {AppMode::collage, false, true, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.document) f.open();
        f.state.setMode(c.mode);
        f.state.settings().setCopyOnClose(c.copyOnClose);
        f.clipboard().refusesWrites = c.refuses;
        EXPECT_TRUE(f.press(key(K::escape, {}, command)));  // whatever the modifiers
        // The window is hidden in every row although nothing was written. With a refusing
        // clipboard a toast would report a copy that did not take place.
        EXPECT_TRUE(f.clipboard().written.isEmpty());
        EXPECT_TRUE(f.environment.toasts.isEmpty());
        EXPECT_EQ(f.window.hidden, 1);
    }
}

// In a mode other than the editor, Escape still gives up a focused field before it hides the
// window, while the tool letter and Tab are passed on.
TEST(ShortcutDispatcherTest, CombineEscapeEndsTextEditingFirstAndPassesOtherKeys) {
    Fixture f;
    f.state.setMode(AppMode::collage);
    f.field.focused = true;
    EXPECT_TRUE(f.press(escape));
    EXPECT_EQ(f.environment.endedEditing, 1);
    EXPECT_EQ(f.window.hidden, 0);
    EXPECT_FALSE(f.press(letter("r")));
    EXPECT_FALSE(f.press(key(K::tab, {})));
}

TEST(ShortcutDispatcherTest, GatePassesEveryKeyOfOtherWindowsAndModalStates) {
    // This name overrides the level check: the full-screen browse window lies above normal level,
    // as the refused overlay does, yet its keys are handled.
    const QString fullscreen = QString::fromLatin1(AppIdentity::browseFullscreenWindowID);
    struct Case {
        const char* name;
        ShortcutWindow window;
        bool modal;
        bool exportSheet;
        bool handled;
    };
    const Case cases[]{
        {"main window", {.title = "Korvane", .objectName = "main"}, false, false, true},
        {"panel", {.isPanel = true, .title = "贴图窗口"}, false, false, false},
        {"overlay above normal", {.isAboveNormalLevel = true}, false, false, false},
        {"settings by title", {.title = "设置"}, false, false, false},
        {"settings in English", {.title = "Settings"}, false, false, false},
        {"settings by name", {.objectName = AppIdentity::settingsWindowID}, false, false, false},
        {"browse full screen", {.isAboveNormalLevel = true, .objectName = fullscreen}, false, false, true},
        {"modal dialog", {.objectName = "main"}, true, false, false},
        {"export sheet", {.objectName = "main"}, false, true, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.open();
        f.environment.modal = c.modal;
        f.state.setShowingExportSheet(c.exportSheet);
        // Both a plain tool letter and a Ctrl key are tried, since the gate has to stop the keys
        // of the current mode and those common to all modes alike.
        EXPECT_EQ(f.press(letter("r"), c.window), c.handled) << c.name;
        EXPECT_EQ(f.press(letter("p", command), c.window), c.handled) << c.name;
    }
}

TEST(ShortcutDispatcherTest, CommandKeysOfEveryMode) {
    Fixture f;
    double now = 100;
    // Replacing the clock gives the pin time a known value, so it can be compared exactly with
    // 100.
    f.state.uptime = [&] { return now; };
    // Ctrl+P is consumed even when it cannot pin: no document, a repeat, a text field.
    EXPECT_TRUE(f.press(letter("p", command)));
    f.open();
    EXPECT_TRUE(f.press(letter("p", command, true)));
    f.field.focused = true;
    EXPECT_TRUE(f.press(letter("p", command)));
    f.field.focused = false;
    // The three presses so far were consumed, and the untouched 0 shows that none of them counted
    // as a pin.
    EXPECT_EQ(f.state.lastPinTriggerUptime, 0);
    EXPECT_TRUE(f.press(letter("p", command)));
    EXPECT_EQ(f.state.lastPinTriggerUptime, 100);
    EXPECT_FALSE(f.press(letter("p", ShortcutModifiers{.shift = true, .command = true})));

    // Zoom keys act only when the mode can zoom and no text has the keys.
    f.editor().setIsFitToWindow(true);
    EXPECT_TRUE(f.press(letter("=", command)));
    EXPECT_FALSE(f.editor().isFitToWindow());
    // Remembered so that one step out and one step in can be shown to land on exactly the same
    // scale.
    const double zoomed = f.editor().zoomScale();
    EXPECT_TRUE(f.press(key(K::keypadMinus, "-", command)));
    EXPECT_LT(f.editor().zoomScale(), zoomed);
    EXPECT_TRUE(f.press(key(K::keypadPlus, "+", command)));
    EXPECT_EQ(f.editor().zoomScale(), zoomed);
    EXPECT_TRUE(f.press(key(K::keypad0, "0", command)));
    EXPECT_FALSE(f.press(key(std::nullopt, "-", command)));  // the main row's minus is the menu's
    f.field.focused = true;
    EXPECT_FALSE(f.press(letter("=", command)));
    // A mode that cannot zoom passes the key on.
    f.field.focused = false;
    f.state.setMode(AppMode::combine);
    EXPECT_FALSE(f.press(letter("=", command)));
}

TEST(ShortcutDispatcherTest, CloseAndQuitLeaveBrowseFullScreenFirst) {
    Fixture f;
    // With this setting on, Ctrl+Q hides the window instead of ending the program, which is why
    // the hidden count below reaches 2.
    f.state.settings().setKeepRunningInMenuBar(true);
    f.state.setMode(AppMode::browse);
    std::vector<QString> calls;
    f.dispatcher.exitBrowseFullscreen = [&] { calls.push_back("exit"); };
    // Stands in for the browse mode's own key handling; it records whether the dispatcher reported
    // full screen, and its true makes the press count as consumed.
    f.dispatcher.modeKeyDown = [&](const ShortcutKeyPress&, const ModeKeyContext& context) {
        calls.push_back(context.inBrowseFullscreen ? "browse full screen" : "browse");
        return true;
    };
    const ShortcutWindow fullscreen{.isAboveNormalLevel = true,
                                    .objectName = QString::fromLatin1(AppIdentity::browseFullscreenWindowID)};
    EXPECT_TRUE(f.press(letter("w", command), fullscreen));
    EXPECT_EQ(f.window.hidden, 1);
    EXPECT_TRUE(f.press(letter("q", command), ShortcutWindow{.objectName = "main"}));
    EXPECT_EQ(f.window.hidden, 2);
    EXPECT_TRUE(f.press(letter("x"), fullscreen));
    // The exact list shows that Ctrl+W left full screen, that Ctrl+Q from the main window had none
    // to leave, and that only X reached the mode's handler.
    EXPECT_EQ(calls, (std::vector<QString>{"exit", "browse full screen"}));
}

TEST(ShortcutDispatcherTest, ModifierChangesAreWrittenOnlyOnChange) {
    Fixture f;
    HoverReadoutState& hover = f.editor().hoverState();
    QSignalSpy spy(&hover, &HoverReadoutState::changed);
    f.dispatcher.handleModifiersChanged(option);
    EXPECT_TRUE(hover.isOptionPressed());
    f.dispatcher.handleModifiersChanged(option);
    // Reporting the same modifiers twice must not signal again. Adding Shift while Option stays
    // down is a real change and raises the count to 2.
    EXPECT_EQ(spy.count(), 1);
    f.dispatcher.handleModifiersChanged(ShortcutModifiers{.shift = true, .option = true});
    EXPECT_TRUE(hover.isShiftPressed());
    EXPECT_EQ(spy.count(), 2);
    f.dispatcher.handleModifiersChanged(none);
    EXPECT_FALSE(hover.isOptionPressed());
    EXPECT_FALSE(hover.isShiftPressed());
}

TEST(ShortcutDispatcherTest, LeavingTheEditorCommitsAnOpenTextEdit) {
    Fixture f;
    f.open();
    f.editor().beginNewText(QPointF(10, 10));
    f.editor().setEditingTextDraft(QStringLiteral("kept"));
    // Changing the mode must turn the draft into an annotation rather than drop it, unlike Escape,
    // which cancels an open edit.
    f.state.setMode(AppMode::combine);
    EXPECT_FALSE(f.editor().isEditingText());
    ASSERT_EQ(f.editor().annotations().size(), 1u);
    // The other mode's keys are no longer held by the text.
    EXPECT_FALSE(f.state.isTextResponderFocused());
    // With no text edit left to end, a single Escape goes straight to hiding the window.
    EXPECT_TRUE(f.press(escape));
    EXPECT_EQ(f.window.hidden, 1);
}
