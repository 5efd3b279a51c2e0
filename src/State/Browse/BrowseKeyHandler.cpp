/*
 * Maps a key press to calls on the view model and tells whether the key was consumed.
 * handleKeyDown() tries its stages in a fixed order: Escape, a focused text field, Command keys,
 * nudges of a viewer selection, key codes, then characters. The first stage that claims the key
 * ends the search, so moving a stage changes which meaning wins. No state is kept here: decisions
 * rest on the view model and the Context, whose callbacks may be empty.
 * BrowseViewModel::handleKey() builds that Context.
 */
#include "State/Browse/BrowseKeyHandler.h"

#include "Models/SelectionNudge.h"
#include "State/Browse/BrowseViewModel.h"

namespace K = ShortcutKeyCodes;

namespace BrowseKeyHandler {

namespace {

// Fullscreen counts whatever the display mode beneath it, so picture keys also work when
// fullscreen was entered from the grid.
bool isPictureView(const BrowseViewModel& vm) {
    return vm.isFullscreenPresented() || vm.displayMode() == BrowseDisplayMode::viewer;
}

// Closes one layer per press, so the order of the branches is the order in which things go away.
// In fullscreen with a selection and the info HUD, three presses clear the selection, hide the HUD
// and leave fullscreen. Escape is consumed even when nothing is left to close.
bool handleEscape(const Context& c) {
    BrowseViewModel& vm = c.vm;
    // Here one press does two things: it clears the search and ends the editing.
    if (c.textFieldFocused) {
        if (!vm.searchQuery().isEmpty()) vm.setSearchQuery(QString());
        if (c.endTextEditing) c.endTextEditing();
    } else if (vm.isSlideshowPlaying()) {
        vm.stopSlideshow();
    } else if (isPictureView(vm) && vm.viewerSelectionRect()) {
        vm.clearViewerSelection();
    } else if (vm.isFullscreenPresented()) {
        if (vm.isShowingInfoHUD())
            vm.setIsShowingInfoHUD(false);
        else
            vm.exitFullscreen();
    } else if (vm.displayMode() == BrowseDisplayMode::viewer) {
        vm.exitViewerToGrid();
    } else if (vm.isShowingInfoHUD()) {
        vm.setIsShowingInfoHUD(false);
    } else if (!vm.searchQuery().isEmpty()) {
        vm.setSearchQuery(QString());
    } else if (c.hideMainWindow) {
        c.hideMainWindow();
    }
    return true;
}

bool handleCommandKey(const ShortcutKeyPress& key, BrowseViewModel& vm) {
    const bool fullscreen = vm.isFullscreenPresented();
    if (key.is(K::up)) {
        // Consumed in fullscreen too, but without effect.
        if (!fullscreen) vm.navigateUpToParent();
        return true;
    }
    if (key.is(K::deleteKey)) {
        vm.requestDeleteSelected();
        return true;
    }
    // T is matched by key code here and by character further down, and either starts the OCR.
    // Outside a picture view both are passed over and the key ends up unconsumed.
    if (key.is(K::t) && isPictureView(vm)) {
        vm.performViewerOCR();
        return true;
    }
    if (key.chars == QLatin1String("a")) {
        if (fullscreen) return false;
        vm.selectAll();
        return true;
    }
    if (key.chars == QLatin1String("r")) {
        if (fullscreen) vm.exitFullscreen();
        vm.revealSelectedInFinder();
        return true;
    }
    if (key.chars == QLatin1String("t") && isPictureView(vm)) {
        vm.performViewerOCR();
        return true;
    }
    return false;
}

void step(BrowseViewModel& vm, int offset) {
    vm.stopSlideshow();
    vm.navigateByOffset(offset, false);
}

// ← and → (and H, L): one item; in the grid Shift extends the selection.
void horizontal(BrowseViewModel& vm, int direction, bool shift) {
    vm.stopSlideshow();
    if (!isPictureView(vm) && shift)
        vm.extendSelectionByOffset(direction);
    else
        vm.navigateByOffset(direction, false);
}

// ↓ and ↑ (and J, K): one picture in the viewer, one row in the grid.
void vertical(BrowseViewModel& vm, int direction, bool shift) {
    vm.stopSlideshow();
    if (isPictureView(vm)) {
        vm.navigateByOffset(direction, false);
        return;
    }
    // The lower bound of 1 keeps the step from being zero when the grid reports no columns. With 5
    // columns, ↑ gives -5 and ↓ gives 5.
    const int rows = std::max(vm.gridColumnCount(), 1) * direction;
    if (shift)
        vm.extendSelectionByOffset(rows);
    else
        vm.navigateByOffset(rows, false);
}

// An empty result means the key code has no meaning here and the caller goes on to
// handleCharacter(); a value is final.
std::optional<bool> handleKeyCode(const ShortcutKeyPress& key, BrowseViewModel& vm) {
    if (!key.keyCode) return std::nullopt;
    const bool shift = key.flags.shift;
    switch (*key.keyCode) {
    case K::returnKey:
    case K::keypadEnter: vm.toggleFullscreen(); return true;
    case K::space: vm.toggleGridAndViewer(); return true;
    case K::deleteKey:
    case K::forwardDelete: vm.requestDeleteSelected(); return true;
    case K::home:
        vm.stopSlideshow();
        vm.jumpToFirst();
        return true;
    case K::end:
        vm.stopSlideshow();
        vm.jumpToLast();
        return true;
    case K::left: horizontal(vm, -1, shift); return true;
    case K::right: horizontal(vm, 1, shift); return true;
    case K::down: vertical(vm, 1, shift); return true;
    case K::up: vertical(vm, -1, shift); return true;
    default: return std::nullopt;
    }
}

bool handleCharacter(const ShortcutKeyPress& key, const Context& c) {
    BrowseViewModel& vm = c.vm;
    if (key.chars.size() != 1) return false;
    const bool picture = isPictureView(vm);
    const bool fullscreen = vm.isFullscreenPresented();
    const bool shift = key.flags.shift;
    // The cases are lower case, so the Shift variants of h, j, k, l and r depend on `chars`
    // staying lower case while Shift is held.
    switch (key.chars.front().unicode()) {
    case 'g': vm.toggleGridAndViewer(); return true;
    case 'e':
        // Without a focused item the key is left unconsumed. With one it is consumed even if no
        // editor callback was given.
        if (!vm.focusedItem()) return false;
        if (c.sendToEditor) c.sendToEditor();
        return true;
    case 'i': vm.toggleInfoHUD(); return true;
    case 's':
        // The sidebar, filmstrip and search keys are swallowed in fullscreen, whereas the
        // picture-only keys below return false outside a picture view.
        if (!fullscreen) vm.toggleSidebar();
        return true;
    case 'f':
        if (!fullscreen) vm.toggleFilmstrip();
        return true;
    case '/':
        if (!fullscreen) vm.requestFocusSearchField();
        return true;
    case 'p': vm.toggleSlideshow(); return true;
    case 'v':
        if (!picture) return false;
        vm.toggleViewerInteractionMode();
        return true;
    case 'x': vm.togglePickFocusedItem(); return true;
    case 'h': horizontal(vm, -1, shift); return true;
    case 'l': horizontal(vm, 1, shift); return true;
    case 'k': vertical(vm, -1, shift); return true;
    case 'j': vertical(vm, 1, shift); return true;
    case 'a':
        if (!picture) return false;
        step(vm, -1);
        return true;
    case 'd':
        if (!picture) return false;
        step(vm, 1);
        return true;
    case '[':
        if (!picture) return false;
        vm.rotateViewerLeft90();
        return true;
    case ']':
        if (!picture) return false;
        vm.rotateViewerRight90();
        return true;
    case 'r':
        if (!picture) return false;
        if (shift)
            vm.rotateViewerLeft90();
        else
            vm.rotateViewerRight90();
        return true;
    case 'z':
    case '0':
        if (!picture) return false;
        vm.toggleActualSizeOrFit();
        return true;
    default: return false;
    }
}

}  // namespace

bool handleKeyDown(const ShortcutKeyPress& key, const Context& c) {
    BrowseViewModel& vm = c.vm;
    if (key.is(K::escape)) return handleEscape(c);
    // A focused text field keeps everything but Escape and Enter, Command combinations included;
    // they go back unconsumed so that the field can use them.
    if (c.textFieldFocused) {
        if (key.is(K::returnKey) || key.is(K::keypadEnter)) {
            if (c.endTextEditing) c.endTextEditing();
            return true;
        }
        return false;
    }
    const bool hasMods = key.flags.control || key.flags.option || key.flags.command;
    // The answer is final for Command without Control or Option: an unknown combination returns
    // false and never reaches the plain keys, so Command+G does not toggle the grid.
    if (key.flags.command && !key.flags.control && !key.flags.option) return handleCommandKey(key, vm);
    // Must come before the modifier test below, since nudges use Control and Option, and before
    // handleKeyCode(), which would take the arrows for navigation. A key without a nudge falls
    // through.
    if (isPictureView(vm) && vm.viewerSelectionRect() && !key.flags.command && key.keyCode) {
        if (const std::optional<SelectionNudge> nudge = SelectionNudges::forKey(*key.keyCode, key.flags.control)) {
            vm.nudgeViewerSelection(nudge->dx, nudge->dy, nudge->mode, key.flags.shift, key.flags.option);
            return true;
        }
    }
    // Shift is not among these modifiers because later stages read it, to extend the grid
    // selection or to turn the picture left.
    if (hasMods) return false;
    if (const std::optional<bool> consumed = handleKeyCode(key, vm)) return *consumed;
    return handleCharacter(key, c);
}

}  // namespace BrowseKeyHandler

// The Context is a temporary that lives for this call only, so the handlers must not keep a
// reference to it.
bool BrowseViewModel::handleKey(const ShortcutKeyPress& key, const ModeKeyContext& context) {
    return BrowseKeyHandler::handleKeyDown(key, {.vm = *this,
                                                 .textFieldFocused = context.textFieldFocused,
                                                 .endTextEditing = context.endTextEditing,
                                                 .sendToEditor = context.sendToEditor,
                                                 .hideMainWindow = context.hideMainWindow});
}
