#pragma once

#include "Views/Common/SelectableTile.h"

// One tab of a row of tabs: a symbol and a title, filled with the accent while selected and
// faintly while hovered. A subclass says which symbol and title.
class StudioTabButton : public SelectableTile {
    Q_OBJECT

public:
    QColor foregroundColor() const;
    QColor backgroundColor() const;
    QSize sizeHint() const override;

protected:
    explicit StudioTabButton(QWidget* parent = nullptr);

    virtual QString title() const = 0;
    // The symbol's name for SymbolIcons.
    virtual QString symbol() const = 0;

    void paintEvent(QPaintEvent* event) override;
    // The title turns bold when selected: the tab widens.
    void selectionChanged() override { updateGeometry(); }
};
