#include "Models/Capture/ScrollPanelKeys.h"

namespace ScrollPanelKeys {

std::optional<ScrollPanelAction> action(Qt::KeyboardModifiers modifiers, int key) {
    // Caps Lock never reaches the modifiers; the keypad flag is not one of the four that count.
    const Qt::KeyboardModifiers kept =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (kept != Qt::NoModifier) {
        if (kept != Qt::ControlModifier) return std::nullopt;
        if (key == Qt::Key_C) return ScrollPanelAction::copy;
        if (key == Qt::Key_W) return ScrollPanelAction::close;
        return std::nullopt;
    }
    switch (key) {
    case Qt::Key_C: return ScrollPanelAction::resume;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ScrollPanelAction::edit;
    case Qt::Key_Escape: return ScrollPanelAction::escape;
    default: return std::nullopt;
    }
}

}  // namespace ScrollPanelKeys
