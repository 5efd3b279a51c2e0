/*
 * Turns one key press into one editor command at most by trying the candidates in a fixed order,
 * and reports whether the press was used. Escape is settled first and works even with no document;
 * the other keys need an open document and no focused text field. Single letters and digits come
 * last, after text editing, recognition, nudging, colour copying and deletion had their turn. The
 * entry point reaches this code through EditorViewModel::handleKey, defined at the end.
 */
#include "State/Editor/EditorKeyHandler.h"

#include "Models/SelectionNudge.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/EditorViewModel.h"

namespace EditorKeyHandler {
namespace {

namespace K = ShortcutKeyCodes;

// Each press peels off one layer only: the text edit, then a focused field, a review, the marquee,
// and at last copyAndHide. Every path consumes the key.
bool handleEscape(EditorViewModel& editor, const ModeKeyContext& context) {
    if (editor.isEditingText()) {
        editor.cancelTextEditing();
        return true;
    }
    if (context.textFieldFocused) {
        context.endTextEditing();
        return true;
    }
    if (ChatReview* review = editor.chatReview()) {
        // A pending pick is abandoned first; the next Escape leaves the review.
        if (review->sampling().isIdle())
            editor.leaveChatReviewIfAllowed();
        else
            review->setSampling(ChatReviewSampling::idle());
        // Consumed even when the review stays open, so that a refused leave does not go on to
        // clear the marquee or hide.
        return true;
    }
    if (editor.imageSelection()) {
        editor.setImageSelection(std::nullopt);
        return true;
    }
    context.copyAndHide(true);
    return true;
}

// Needs at least one character, because front() on an empty string is invalid; the caller lets
// exactly one through.
bool handleToolCharacter(const ShortcutKeyPress& key, EditorViewModel& editor) {
    const auto use = [&editor](AnnotationTool tool) { editor.setActiveTool(ActiveEditorTool::annotation(tool)); };
    switch (key.chars.front().unicode()) {
    case 'v':
        // A held V counts as used but does not activate the tool again.
        if (!key.isRepeat) editor.activateSelectionTool();
        return true;
    case 'a': editor.activateArrowMode(); return true;
    case 'l': editor.activateLineMode(); return true;
    case 'r': use(AnnotationTool::rectangle); return true;
    case 't': use(AnnotationTool::text); return true;
    case 'c': use(AnnotationTool::counter); return true;
    case 'd': use(AnnotationTool::freehand); return true;
    case 'h': use(AnnotationTool::highlighter); return true;
    case 'b': use(AnnotationTool::blurErase); return true;
    case 'm': use(AnnotationTool::magnifier); return true;
    case 's': use(AnnotationTool::spotlight); return true;
    case 'k': editor.activateBackdropTool(); return true;
    case '1': editor.activateRulerManual(); return true;
    case '2': editor.activateRulerHorizontal(); return true;
    case '3': editor.activateRulerVertical(); return true;
    default: return false;
    }
}

// The marquee must be set, since it is dereferenced below; the caller checks that. False for a key
// that is no nudge, so the press can still match a later case.
bool nudgeSelection(const ShortcutKeyPress& key, EditorViewModel& editor) {
    if (!key.keyCode) return false;
    const std::optional<SelectionNudge> nudge = SelectionNudges::forKey(*key.keyCode, key.flags.control);
    if (!nudge) return false;
    const QSizeF bounds = editor.currentCanvasLayout().canvasSize;
    const int step = SelectionNudges::stepPixels(key.flags, editor.effectiveZoomScale());
    editor.setImageSelection(SelectionNudges::apply(*editor.imageSelection(), bounds, *nudge, step));
    return true;
}

}  // namespace

bool handleKeyDown(const ShortcutKeyPress& key, EditorViewModel& editor, const ModeKeyContext& context) {
    if (key.is(K::escape)) return handleEscape(editor, context);
    if (!editor.document() || context.textFieldFocused) return false;
    if (key.flags.isEmpty() && (key.is(K::returnKey) || key.is(K::keypadEnter)) && !editor.imageMarqueeActive()) {
        if (const std::optional<AnnotationItem> item = editor.singleSelectedAnnotation();
            item && std::holds_alternative<AnnotationKinds::Text>(item->kind)) {
            if (!key.isRepeat) editor.beginEditingExistingText(*item);
            return true;
        }
    }
    if (key.flags.isOnlyCommand() && key.chars == QLatin1String("t")) {
        editor.performOCR();
        return true;
    }
    // Only Command is ruled out here, because Control is passed on to choose the nudge.
    if (editor.imageSelection() && editor.imageMarqueeActive() && !key.flags.command && nudgeSelection(key, editor)) {
        return true;
    }
    if (key.is(K::tab) && !key.flags.hasNonShift()) {
        editor.copyHoveredColorToClipboard();
        return true;
    }
    // With nothing selected the press is left unconsumed for whoever called.
    if (key.is(K::deleteKey) || key.is(K::forwardDelete)) {
        if (key.flags.hasNonShift() || editor.selectedAnnotationIDs().isEmpty()) return false;
        editor.deleteSelectedAnnotations();
        return true;
    }
    // Shift alone may pass; other modifiers are not for tool letters.
    if (key.flags.hasNonShift() || key.chars.size() != 1) return false;
    return handleToolCharacter(key, editor);
}

}  // namespace EditorKeyHandler

bool EditorViewModel::handleKey(const ShortcutKeyPress& key, const ModeKeyContext& context) {
    return EditorKeyHandler::handleKeyDown(key, *this, context);
}
