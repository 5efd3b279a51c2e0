#pragma once

#include "Models/EditorBottomBarOverflowState.h"
#include "Views/Editor/EditorWorkspacePage.h"

#include <QWidget>

class EditorViewModel;
class ImageOCRButton;
class LiveColorStatusWidget;
class StudioBorderedButton;
class StudioFixedBarContainer;
class StudioOverflowMenuButton;
class StudioResponsiveButton;

// The row of controls below the editor canvas: open, paste, undo and redo, revert, compare, the
// live colour readout, text recognition, copy, save, export, and an overflow menu for the groups
// that do not fit its measured width. It keeps no state of its own and binds no keys: its hints
// name keys the menus and the shortcut dispatcher handle.
class EditorBottomControlBar final : public QWidget {
    Q_OBJECT
public:
    // The page's callbacks: the main window decides what copy, save and export mean.
    using Actions = EditorWorkspacePage::Actions;

    EditorBottomControlBar(EditorViewModel& vm, Actions actions, QWidget* parent = nullptr);

    EditorBottomBarOverflowState overflowState() const;
    // The overflow menu's entries as they read now.
    void rebuildMenu();

    StudioResponsiveButton* openButton() const { return open_; }
    StudioBorderedButton* pasteButton() const { return paste_; }
    StudioBorderedButton* undoButton() const { return undo_; }
    StudioBorderedButton* redoButton() const { return redo_; }
    StudioResponsiveButton* revertButton() const { return revert_; }
    StudioBorderedButton* compareButton() const { return compare_; }
    LiveColorStatusWidget* colorReadout() const { return readout_; }
    ImageOCRButton* ocrButton() const { return ocr_; }
    StudioResponsiveButton* copyButton() const { return copy_; }
    StudioResponsiveButton* saveButton() const { return save_; }
    StudioResponsiveButton* exportButton() const { return export_; }
    StudioOverflowMenuButton* overflowButton() const { return overflow_; }

private:
    void refresh();
    bool revertAndCompareEnabled() const;

    EditorViewModel& vm_;
    Actions actions_;
    StudioFixedBarContainer* container_;
    StudioResponsiveButton* open_;
    StudioBorderedButton* paste_;
    QWidget* undoDivider_;
    StudioBorderedButton* undo_;
    StudioBorderedButton* redo_;
    StudioResponsiveButton* revert_;
    StudioBorderedButton* compare_;
    QWidget* readoutDivider_;
    LiveColorStatusWidget* readout_;
    ImageOCRButton* ocr_;
    StudioResponsiveButton* copy_;
    StudioResponsiveButton* save_;
    StudioResponsiveButton* export_;
    StudioOverflowMenuButton* overflow_;
    double availableWidth_ = 0;
};
