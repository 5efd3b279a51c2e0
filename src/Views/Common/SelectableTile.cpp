/*
 * Runs the subclass's hook and a repaint only when the flag really changes.
 */
#include "Views/Common/SelectableTile.h"

void SelectableTile::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    selectionChanged();
    update();
}
