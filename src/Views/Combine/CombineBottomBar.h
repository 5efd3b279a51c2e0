/*
 * Declares a command bar whose contents adapt to its width and to the number of pictures. It
 * changes the list through the view model, but leaves sending, copying and exporting to its owner
 * through callbacks.
 */
#pragma once

#include "Models/Combine/CombineBottomBarOverflowState.h"
#include "Views/Common/StudioCommandBar.h"

#include <functional>

class CombineViewModel;
class StudioBarDivider;
class StudioBorderedButton;
class StudioResponsiveButton;

// The combine page's bottom bar: list actions on the left, output actions on the right; a short
// bar turns compact and moves whole groups into the overflow menu.
class CombineBottomBar : public StudioCommandBar {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onSendToEditor;
        std::function<void()> onCopyOutput;
        std::function<void()> onRequestExport;
    };
    CombineBottomBar(CombineViewModel& vm, Actions actions, QWidget* parent = nullptr);

    // Computed on each call and not stored, so it matches the current width and list.
    CombineBottomBarOverflowState overflowState() const;
    StudioResponsiveButton* addButton() const { return add_; }
    StudioBorderedButton* pasteButton() const { return paste_; }
    StudioResponsiveButton* reverseButton() const { return reverse_; }
    StudioResponsiveButton* sortButton() const { return sort_; }
    StudioResponsiveButton* clearButton() const { return clear_; }
    StudioResponsiveButton* sendButton() const { return send_; }
    StudioResponsiveButton* copyButton() const { return copy_; }
    StudioResponsiveButton* exportButton() const { return export_; }

private:
    // Has to run after each change of the list; the constructor connects it to the view model's
    // notification for that.
    void refresh() override;
    void fillOverflowMenu(QMenu& menu) override;

    // A plain reference, not a guarded pointer: the view model must outlive the bar.
    CombineViewModel& vm_;
    Actions actions_;
    StudioResponsiveButton* add_;
    StudioBorderedButton* paste_;
    StudioBarDivider* orderDivider_;
    StudioResponsiveButton* reverse_;
    StudioResponsiveButton* sort_;
    StudioResponsiveButton* clear_;
    StudioResponsiveButton* send_;
    StudioResponsiveButton* copy_;
    StudioResponsiveButton* export_;
};
