/*
 * Declares the collage's command strip, which takes its state from the view model and hands other
 * work to callbacks given at construction. The swap source has no field here: the bar reads and
 * changes it through the swapSource and setSwapSource pair, so it shares one value with the canvas
 * instead of keeping its own.
 */
#pragma once

#include "Models/Collage/CollageBottomBarOverflowState.h"
#include "Views/Common/StudioCommandBar.h"

#include <QPointer>

#include <functional>
#include <optional>

class CollageViewModel;
class StudioBarDivider;
class StudioBorderedButton;
class StudioLabel;
class StudioResponsiveButton;

// The strip of commands under the collage stage; it narrows by hiding the hint, then titles, then
// moving cell commands and send-to-editor into an overflow menu.
class CollageBottomBar : public StudioCommandBar {
    Q_OBJECT

public:
    // An empty std::function throws when called, so an action that may be unset has to be tested
    // first.
    struct Actions {
        std::function<void()> onCopyOutput;
        std::function<void()> onRequestExport;
        std::function<void()> onSendToEditor;
        std::function<std::optional<int>()> swapSource;
        std::function<void(std::optional<int>)> setSwapSource;
    };
    CollageBottomBar(CollageViewModel& vm, Actions actions, QWidget* parent = nullptr);

    void refresh() override;
    CollageBottomBarOverflowState overflowState() const;
    std::optional<int> selectedFilledCell() const;
    void toggleSwap();

    StudioResponsiveButton* addButton() const { return add_; }
    StudioBorderedButton* pasteButton() const { return paste_; }
    StudioResponsiveButton* swapButton() const { return swap_; }
    StudioResponsiveButton* clearButton() const { return clear_; }
    StudioResponsiveButton* sendButton() const { return send_; }
    StudioResponsiveButton* copyButton() const { return copy_; }
    StudioResponsiveButton* exportButton() const { return export_; }
    StudioLabel* hint() const { return hint_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillOverflowMenu(QMenu& menu) override;
    void clearCells();

    // Becomes null by itself when the view model is destroyed, so code that runs later has to test
    // it.
    QPointer<CollageViewModel> vm_;
    Actions actions_;
    QString hintText_;
    // These pointers have no default value, so the constructor has to assign them before a getter
    // or refresh reads one.
    StudioResponsiveButton* add_;
    StudioBorderedButton* paste_;
    StudioBarDivider* swapDivider_;
    StudioResponsiveButton* swap_;
    StudioResponsiveButton* clear_;
    StudioLabel* hint_;
    StudioBarDivider* hintDivider_;
    StudioResponsiveButton* send_;
    StudioResponsiveButton* copy_;
    StudioResponsiveButton* export_;
};
