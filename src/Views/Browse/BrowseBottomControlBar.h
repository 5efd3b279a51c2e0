#pragma once

#include "Models/Browse/BrowseBottomBarOverflowState.h"
#include "Views/Common/StudioCommandBar.h"

#include <functional>

class BrowseViewModel;
class ImageOCRButton;
class QMenu;
class StudioBarDivider;
class StudioBorderedButton;
class StudioLabel;
class StudioResponsiveButton;

// The browser's bottom bar: open, reveal, Trash, the status text, the viewer's controls,
// combine and collage, edit, copy, export and the overflow menu. Narrow bars show icons only and
// move whole groups into the menu, by the shared overflow rule.
class BrowseBottomControlBar : public StudioCommandBar {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onSendToEditor;
        std::function<void()> onSendToCombine;
        std::function<void()> onSendToCollage;
        std::function<void()> onCopyOutput;
        std::function<void()> onRequestExport;
    };

    BrowseBottomControlBar(BrowseViewModel& vm, Actions actions, QWidget* parent = nullptr);

    BrowseBottomBarOverflowState overflowState() const;
    // Fills the overflow menu as it opens.
    void fillOverflowMenu(QMenu& menu) override;
    // The status text as shown: counts, the viewer position and name, or "no folder".
    QString statusText() const;

    StudioResponsiveButton* openButton() const { return open_; }
    StudioBorderedButton* revealButton() const { return reveal_; }
    StudioBorderedButton* trashButton() const { return trash_; }
    StudioBorderedButton* pickButton() const { return pick_; }
    StudioBorderedButton* rotateLeftButton() const { return rotateLeft_; }
    StudioBorderedButton* rotateRightButton() const { return rotateRight_; }
    StudioBorderedButton* filmstripButton() const { return filmstrip_; }
    StudioBorderedButton* slideshowButton() const { return slideshow_; }
    ImageOCRButton* ocrButton() const { return ocr_; }
    StudioResponsiveButton* combineButton() const { return combine_; }
    StudioResponsiveButton* collageButton() const { return collage_; }
    StudioResponsiveButton* editButton() const { return edit_; }
    StudioResponsiveButton* copyButton() const { return copy_; }
    StudioResponsiveButton* exportButton() const { return export_; }

private:
    void refresh() override;

    BrowseViewModel& vm_;
    Actions actions_;
    StudioResponsiveButton* open_;
    StudioBorderedButton* reveal_;
    StudioBorderedButton* trash_;
    StudioBarDivider* divider_;
    StudioLabel* position_;
    StudioLabel* status_;
    StudioBorderedButton* pick_;
    StudioBorderedButton* rotateLeft_;
    StudioBorderedButton* rotateRight_;
    StudioBorderedButton* filmstrip_;
    StudioBorderedButton* slideshow_;
    ImageOCRButton* ocr_;
    StudioResponsiveButton* combine_;
    StudioResponsiveButton* collage_;
    StudioResponsiveButton* edit_;
    StudioResponsiveButton* copy_;
    StudioResponsiveButton* export_;
};
