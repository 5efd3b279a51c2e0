#pragma once

#include "Models/CombineBottomBarOverflowState.h"

#include <QWidget>

#include <functional>

class CombineViewModel;
class StudioBarDivider;
class StudioBorderedButton;
class StudioFixedBarContainer;
class StudioOverflowMenuButton;
class StudioResponsiveButton;

// The combine page's bottom bar: list actions on the left, output actions on the right; a short
// bar turns compact and moves whole groups into the overflow menu.
class CombineBottomBar : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onSendToEditor;
        std::function<void()> onCopyOutput;
        std::function<void()> onRequestExport;
    };
    CombineBottomBar(CombineViewModel& vm, Actions actions, QWidget* parent = nullptr);

    CombineBottomBarOverflowState overflowState() const;
    // The overflow menu as it would open now.
    void rebuildMenu();
    StudioOverflowMenuButton* overflowButton() const { return overflow_; }
    StudioResponsiveButton* addButton() const { return add_; }
    StudioBorderedButton* pasteButton() const { return paste_; }
    StudioResponsiveButton* reverseButton() const { return reverse_; }
    StudioResponsiveButton* sortButton() const { return sort_; }
    StudioResponsiveButton* clearButton() const { return clear_; }
    StudioResponsiveButton* sendButton() const { return send_; }
    StudioResponsiveButton* copyButton() const { return copy_; }
    StudioResponsiveButton* exportButton() const { return export_; }

    static constexpr double barHeight = 38;

private:
    void refresh();

    CombineViewModel& vm_;
    Actions actions_;
    StudioFixedBarContainer* container_;
    StudioResponsiveButton* add_;
    StudioBorderedButton* paste_;
    StudioBarDivider* orderDivider_;
    StudioResponsiveButton* reverse_;
    StudioResponsiveButton* sort_;
    StudioResponsiveButton* clear_;
    StudioResponsiveButton* send_;
    StudioResponsiveButton* copy_;
    StudioResponsiveButton* export_;
    StudioOverflowMenuButton* overflow_;
    double availableWidth_ = 0;
};
