#pragma once

#include "Models/TooltipPlacement.h"

#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QMenu;
class StudioBorderedButton;
class StudioFixedBarContainer;
class StudioOverflowMenuButton;
class StudioResponsiveButton;

// The shell of a mode's command bar (the bottom bars, the annotation tool bar): a 38-point bar on
// the bar colour filling the width it is given, one row of items, and an overflow menu filled
// afresh each time it opens. A subclass builds its items, lays them out once with `layOut`, and
// shows or hides them in `refresh`, which runs again whenever the measured width changes.
class StudioCommandBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double barHeight = 38;

    // One place in the row: a widget, a fixed gap, or the stretch (a widget with a stretch factor
    // takes the spare width itself).
    struct Item {
        Item(QWidget* widget, int stretch = 0) : widget(widget), stretch(stretch) {}
        static Item gap(int points) {
            Item item(nullptr);
            item.space = points;
            return item;
        }
        static Item spring() { return Item(nullptr, 1); }

        QWidget* widget;
        int stretch;
        int space = 0;
    };

    StudioOverflowMenuButton* overflowButton() const { return overflow_; }
    // The overflow menu's entries as they read now.
    void rebuildMenu();

    // A titled bar button (icon alone when compact) with its tooltip and key hint above it.
    static StudioResponsiveButton* labelledButton(const char* title, const char* icon, const char* tooltip,
                                                  const char* hint);
    // An icon-only bar button; the tooltip also names it for accessibility.
    static StudioBorderedButton* iconButton(const char* icon, const char* tooltip, const char* hint);
    // The shown text for a UTF-8 master text.
    static QString lookUp(const char* key);

protected:
    StudioCommandBar(const QString& overflowHelp, double overflowHeight, StudioTooltipEdge tooltipEdge,
                     QWidget* parent);

    // The row, with `margin` points at both ends and `spacing` between items; items are centred.
    void layOut(int margin, int spacing, const std::vector<Item>& items);
    double measuredWidth() const { return measuredWidth_; }

    // Not pure: the width may change while the subclass is being taken apart.
    virtual void refresh() {}
    virtual void fillOverflowMenu(QMenu&) {}

    // Each click of the button runs the action, when there is one.
    void forwardClicks(QAbstractButton* button, std::function<void()> action);
    // A menu entry with a 16-point symbol (none: no icon) in the text colour.
    QAction* addMenuAction(QMenu& menu, const QString& label, const char* icon, std::function<void()> slot,
                           bool enabled = true);

private:
    StudioFixedBarContainer* container_;
    StudioOverflowMenuButton* overflow_;
    double measuredWidth_ = 0;
};
