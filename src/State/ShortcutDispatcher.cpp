#include "State/ShortcutDispatcher.h"

#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"
#include "Models/SelectionNudge.h"
#include "State/Browse/BrowseKeyHandler.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/EditorViewModel.h"
#include "State/Editor/HoverReadoutState.h"
#include "State/KorvaneAppState.h"
#include "State/FocusedTextField.h"
#include "State/ShortcutEnvironment.h"

namespace K = ShortcutKeyCodes;

ShortcutDispatcher::ShortcutDispatcher(KorvaneAppState& appState, ShortcutEnvironment& environment)
    : appState_(appState), environment_(environment), editor_(appState.editorVM()) {
    browseKeyDown = [this](const ShortcutKeyPress& key, bool) {
        BrowseKeyHandler::Context context{appState_.browseVM()};
        context.textFieldFocused = appState_.isTextResponderFocused();
        context.endTextEditing = [this] { environment_.endKeyWindowTextEditing(); };
        context.sendToEditor = [this] { appState_.sendBrowseSelectionToEditor(); };
        context.hideMainWindow = [this] { appState_.captureCoordinator().windows().hideMainWindowToMenuBar(); };
        return BrowseKeyHandler::handleKeyDown(key, context);
    };
    exitBrowseFullscreen = [this] { appState_.browseVM().exitFullscreen(); };
}

void ShortcutDispatcher::handleModifiersChanged(const ShortcutModifiers& flags) {
    HoverReadoutState& hover = editor_.hoverState();
    // Written only on a change, so holding a modifier notifies nobody.
    if (hover.isOptionPressed() != flags.option) {
        hover.setIsOptionPressed(flags.option);
        editor_.refreshLoupeIfHovering();
    }
    if (hover.isShiftPressed() != flags.shift) hover.setIsShiftPressed(flags.shift);
}

bool ShortcutDispatcher::handleKeyDown(const ShortcutKeyPress& key, const std::optional<ShortcutWindow>& window) {
    if (environment_.hasModalWindow() || appState_.isShowingExportSheet()) return false;
    if (window && !ShortcutWindows::takesShortcuts(*window)) return false;
    const bool inBrowseFullscreen = window && ShortcutWindows::isBrowseFullscreen(*window);

    if (key.flags.isOnlyCommand()) {
        if (const std::optional<bool> consumed = handleCommandKey(key, inBrowseFullscreen)) return *consumed;
    }
    switch (appState_.mode()) {
    case AppMode::browse: return browseKeyDown && browseKeyDown(key, inBrowseFullscreen);
    case AppMode::combine:
    case AppMode::collage:
        if (!key.is(K::escape)) return false;
        if (appState_.isTextResponderFocused())
            environment_.endKeyWindowTextEditing();
        else
            handleEscapeCopyAndHide(false);
        return true;
    case AppMode::editor: return key.is(K::escape) ? handleEditorEscape() : handleEditorKey(key);
    }
    return false;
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
        if (inBrowseFullscreen && exitBrowseFullscreen) exitBrowseFullscreen();
        appState_.captureCoordinator().windows().handleMainWindowCloseOrQuitShortcut(key.chars == QLatin1String("q"));
        return true;
    }
    void (KorvaneAppState::*zoom)() = nullptr;
    if (key.chars == QLatin1String("=") || key.is(K::keypadPlus))
        zoom = &KorvaneAppState::zoomInCurrentMode;
    else if (key.is(K::keypadMinus))
        zoom = &KorvaneAppState::zoomOutCurrentMode;
    else if (key.is(K::keypad0))
        zoom = &KorvaneAppState::toggleActualSizeOrFitCurrentMode;
    if (!zoom || appState_.isTextResponderFocused() || !appState_.canZoomCurrentMode()) return std::nullopt;
    (appState_.*zoom)();
    return true;
}

// Copies the output when copy-on-close allows, then hides the main window; always consumed.
bool ShortcutDispatcher::handleEscapeCopyAndHide(bool withToast) {
    if (const std::optional<QImage> image = appState_.renderOutputForClose(); image && !image->isNull()) {
        const bool copied = ImageIOHelper::copyToClipboard(appState_.clipboard(), *image);
        if (copied && withToast) {
            environment_.showFloatingToast(L10n::text(QStringLiteral("已复制编辑结果到剪贴板")),
                                           QStringLiteral("doc.on.doc.fill"));
        }
    }
    appState_.captureCoordinator().windows().hideMainWindowToMenuBar();
    return true;
}

bool ShortcutDispatcher::handleEditorEscape() {
    if (editor_.isEditingText()) {
        editor_.cancelTextEditing();
        return true;
    }
    if (appState_.focusedTextField && appState_.focusedTextField->isFocused()) {
        environment_.endKeyWindowTextEditing();
        return true;
    }
    if (ChatReview* review = editor_.chatReview()) {
        // A pending pick is abandoned first; the next Escape leaves the review.
        if (review->sampling().isIdle())
            editor_.leaveChatReviewIfAllowed();
        else
            review->setSampling(ChatReviewSampling::idle());
        return true;
    }
    if (editor_.imageSelection()) {
        editor_.setImageSelection(std::nullopt);
        return true;
    }
    return handleEscapeCopyAndHide(true);
}

bool ShortcutDispatcher::handleEditorKey(const ShortcutKeyPress& key) {
    if (!editor_.document() || appState_.isTextResponderFocused()) return false;
    if (key.flags.isEmpty() && (key.is(K::returnKey) || key.is(K::keypadEnter)) && !editor_.imageMarqueeActive()) {
        if (const std::optional<AnnotationItem> item = editor_.singleSelectedAnnotation();
            item && std::holds_alternative<AnnotationKinds::Text>(item->kind)) {
            if (!key.isRepeat) editor_.beginEditingExistingText(*item);
            return true;
        }
    }
    if (key.flags.isOnlyCommand() && key.chars == QLatin1String("t")) {
        editor_.performOCR();
        return true;
    }
    if (editor_.imageSelection() && editor_.imageMarqueeActive() && !key.flags.command && nudgeEditorSelection(key)) {
        return true;
    }
    if (key.is(K::tab) && !key.flags.hasNonShift()) {
        editor_.copyHoveredColorToClipboard();
        return true;
    }
    if (key.is(K::deleteKey) || key.is(K::forwardDelete)) {
        if (key.flags.hasNonShift() || editor_.selectedAnnotationIDs().isEmpty()) return false;
        editor_.deleteSelectedAnnotations();
        return true;
    }
    if (key.flags.hasNonShift() || key.chars.size() != 1) return false;
    return handleEditorToolCharacter(key);
}

bool ShortcutDispatcher::handleEditorToolCharacter(const ShortcutKeyPress& key) {
    const auto use = [this](AnnotationTool tool) { editor_.setActiveTool(ActiveEditorTool::annotation(tool)); };
    switch (key.chars.front().unicode()) {
    case 'v':
        if (!key.isRepeat) editor_.activateSelectionTool();
        return true;
    case 'a': editor_.activateArrowMode(); return true;
    case 'l': editor_.activateLineMode(); return true;
    case 'r': use(AnnotationTool::rectangle); return true;
    case 't': use(AnnotationTool::text); return true;
    case 'c': use(AnnotationTool::counter); return true;
    case 'd': use(AnnotationTool::freehand); return true;
    case 'h': use(AnnotationTool::highlighter); return true;
    case 'b': use(AnnotationTool::blurErase); return true;
    case 'm': use(AnnotationTool::magnifier); return true;
    case 's': use(AnnotationTool::spotlight); return true;
    case 'k': editor_.activateBackdropTool(); return true;
    case '1': editor_.activateRulerManual(); return true;
    case '2': editor_.activateRulerHorizontal(); return true;
    case '3': editor_.activateRulerVertical(); return true;
    default: return false;
    }
}

bool ShortcutDispatcher::nudgeEditorSelection(const ShortcutKeyPress& key) {
    if (!key.keyCode) return false;
    const std::optional<SelectionNudge> nudge = SelectionNudges::forKey(*key.keyCode, key.flags.control);
    if (!nudge) return false;
    const QSizeF bounds = editor_.currentCanvasLayout().canvasSize;
    const int step = SelectionNudges::stepPixels(key.flags, editor_.effectiveZoomScale());
    editor_.setImageSelection(SelectionNudges::apply(*editor_.imageSelection(), bounds, *nudge, step));
    return true;
}
