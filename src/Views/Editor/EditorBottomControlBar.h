#pragma once

#include "Models/Editor/EditorBottomBarOverflowState.h"
#include "Views/Common/StudioCommandBar.h"
#include "Views/Editor/EditorWorkspacePage.h"

class EditorViewModel;
class ImageOCRButton;
class LiveColorStatusWidget;
class StudioBorderedButton;
class StudioResponsiveButton;

// The row of controls below the editor canvas: open, paste, undo and redo, revert, compare, the
// live colour readout, text recognition, copy, save, export, and an overflow menu for the groups
// that do not fit its measured width. It keeps no state of its own and binds no keys: its hints
// name keys the menus and the shortcut dispatcher handle.
class EditorBottomControlBar final : public StudioCommandBar {
    Q_OBJECT
public:
    // The page's callbacks: the main window decides what copy, save and export mean.
    using Actions = EditorWorkspacePage::Actions;

    EditorBottomControlBar(EditorViewModel& vm, Actions actions, QWidget* parent = nullptr);

    EditorBottomBarOverflowState overflowState() const;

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

private:
    void refresh() override;
    void fillOverflowMenu(QMenu& menu) override;
    bool revertAndCompareEnabled() const;

    EditorViewModel& vm_;
    Actions actions_;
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
};
