/*
 * Runs a key press through a fixed series of gates: an open modal window or export sheet, then the
 * kind of window, then the Command keys shared by the modes, and last the current mode's own
 * handler. The first gate with an answer decides, and true means the key is consumed. Modifier
 * changes take a separate path into the editor's hover state. The mode's handler gets its side
 * effects as callbacks in a context built for the press.
 */
#include "State/ShortcutDispatcher.h"

#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Editor/EditorViewModel.h"
#include "State/Editor/HoverReadoutState.h"
#include "State/KorvaneAppState.h"
#include "State/ShortcutEnvironment.h"

namespace K = ShortcutKeyCodes;

ShortcutDispatcher::ShortcutDispatcher(KorvaneAppState& appState, ShortcutEnvironment& environment)
    : appState_(appState), environment_(environment), editor_(appState.editorVM()) {
    modeKeyDown = [this](const ShortcutKeyPress& key, const ModeKeyContext& context) {
        return appState_.currentMode().handleKey(key, context);
    };
    exitBrowseFullscreen = [this] { appState_.browseVM().exitFullscreen(); };
}

void ShortcutDispatcher::handleModifiersChanged(const ShortcutModifiers& flags) {
    HoverReadoutState& hover = editor_.hoverState();
    // Written only on a change, so holding a modifier notifies nobody.
    if (hover.isOptionPressed() != flags.option) {
        // Set before the refresh, so that the loupe is redone with the new state in place.
        hover.setIsOptionPressed(flags.option);
        editor_.refreshLoupeIfHovering();
    }
    if (hover.isShiftPressed() != flags.shift) hover.setIsShiftPressed(flags.shift);
}

bool ShortcutDispatcher::handleKeyDown(const ShortcutKeyPress& key, const std::optional<ShortcutWindow>& window) {
    if (environment_.hasModalWindow() || appState_.isShowingExportSheet()) return false;
    // A key without a window skips this check and can still act as a shortcut.
    if (window && !ShortcutWindows::takesShortcuts(*window)) return false;
    const bool inBrowseFullscreen = window && ShortcutWindows::isBrowseFullscreen(*window);

    if (key.flags.isOnlyCommand()) {
        // Three outcomes: true or false is final and returned as it is, while an empty optional
        // lets the key fall through to the mode's handler.
        if (const std::optional<bool> consumed = handleCommandKey(key, inBrowseFullscreen)) return *consumed;
    }
    const ModeKeyContext context{
        .textFieldFocused = appState_.isTextResponderFocused(),
        .inBrowseFullscreen = inBrowseFullscreen,
        .endTextEditing = [this] { environment_.endKeyWindowTextEditing(); },
        .copyAndHide = [this](bool withToast) { copyOutputAndHide(withToast); },
        .hideMainWindow = [this] { appState_.captureCoordinator().windows().hideMainWindowToMenuBar(); },
        .sendToEditor = [this] { appState_.sendBrowseSelectionToEditor(); },
    };
    return modeKeyDown && modeKeyDown(key, context);
}

// Command keys of every mode; none when the key goes on to the mode's own keys.
std::optional<bool> ShortcutDispatcher::handleCommandKey(const ShortcutKeyPress& key, bool inBrowseFullscreen) {
    if (key.chars == QLatin1String("p")) {
        // Consumed even when nothing is pinned, so the key never reaches a menu.
        if (!key.isRepeat && !appState_.isTextResponderFocused() && appState_.canExportCurrentMode()) {
            appState_.pinCurrentImage(false);
        }
        return true;
    }
    if (key.chars == QLatin1String("w") || key.chars == QLatin1String("q")) {
        // Full screen is left first, so the close or quit command runs on a browser already told
        // to exit it.
        if (inBrowseFullscreen && exitBrowseFullscreen) exitBrowseFullscreen();
        appState_.captureCoordinator().windows().handleMainWindowCloseOrQuitShortcut(key.chars == QLatin1String("q"));
        return true;
    }
    // The key only picks the method here; the conditions common to all zoom keys are then checked
    // once, before the call.
    void (KorvaneAppState::*zoom)() = nullptr;
    if (key.chars == QLatin1String("=") || key.is(K::keypadPlus))
        zoom = &KorvaneAppState::zoomInCurrentMode;
    else if (key.is(K::keypadMinus))
        zoom = &KorvaneAppState::zoomOutCurrentMode;
    else if (key.is(K::keypad0))
        zoom = &KorvaneAppState::toggleActualSizeOrFitCurrentMode;
    // A zoom key that can't act, for example while a text field has the focus, isn't swallowed:
    // the mode's handler still gets it.
    if (!zoom || appState_.isTextResponderFocused() || !appState_.canZoomCurrentMode()) return std::nullopt;
    (appState_.*zoom)();
    return true;
}

// Copies the output when copy-on-close allows, then hides the main window.
void ShortcutDispatcher::copyOutputAndHide(bool withToast) {
    // No image, a null image or a failed copy only skips the toast; the window is hidden in every
    // case.
    if (const std::optional<QImage> image = appState_.renderOutputForClose(); image && !image->isNull()) {
        const bool copied = ImageIOHelper::copyToClipboard(appState_.clipboard(), *image);
        if (copied && withToast) {
            environment_.showFloatingToast(L10n::text(QStringLiteral("已复制编辑结果到剪贴板")),
                                           QStringLiteral("doc.on.doc.fill"));
        }
    }
    appState_.captureCoordinator().windows().hideMainWindowToMenuBar();
}
