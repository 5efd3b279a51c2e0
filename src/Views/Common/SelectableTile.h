#pragma once

#include "Views/Common/StudioButton.h"

// A self-drawn choice among several: it only reports the click, its owner says whether it is the
// selected one, and the subclass paints both looks from isSelected().
class SelectableTile : public StudioButton {
    Q_OBJECT
public:
    explicit SelectableTile(QWidget* parent = nullptr) : StudioButton(parent) {}

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

protected:
    // After the flag changed, before the repaint: a tile whose size follows it asks for a new layout.
    virtual void selectionChanged() {}

private:
    bool selected_ = false;
};
