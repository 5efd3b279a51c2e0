#pragma once

#include "State/Browse/BrowseViewModel.h"
#include "Views/Browse/BrowseBottomControlBar.h"
#include "Views/Common/ToastBannerView.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class BrowseFullscreenController;
class BrowseGridView;
class BrowseInfoHUDView;
class BrowseQuickStartView;
class BrowseSidebarView;
class BrowseTopControlBar;
class BrowseViewerStageView;
class DropHighlightView;
class TextRecognizer;

// The browser's page: sidebar, top bar, the centre (quick start, grid or viewer stage, with the
// information card, the drop highlight and the toast over it) and the bottom bar; it accepts
// dropped folders and pictures, restores the last folder when first shown, focuses the filter on
// request, confirms moving five or more pictures to the Trash and mirrors full screen.
class BrowseWorkspaceView : public QWidget {
    Q_OBJECT
public:
    using Actions = BrowseBottomControlBar::Actions;

    BrowseWorkspaceView(BrowseViewModel& vm, Actions actions, TextRecognizer* recognizer, QWidget* parent = nullptr);
    ~BrowseWorkspaceView() override;

    BrowseSidebarView* sidebar() const { return sidebar_; }
    QWidget* sidebarDivider() const { return sidebarDivider_; }
    BrowseTopControlBar* topBar() const { return topBar_; }
    BrowseBottomControlBar* bottomBar() const { return bottomBar_; }
    QWidget* centre() const { return centre_; }
    BrowseQuickStartView* quickStart() const { return quickStart_; }
    BrowseGridView* grid() const { return grid_; }
    BrowseViewerStageView* stage() const { return stage_; }
    BrowseInfoHUDView* infoCard() const { return infoCard_; }
    DropHighlightView* dropHighlight() const { return dropHighlight_; }
    ToastBannerView* toast() const { return toast_; }
    QMessageBox* bulkDeleteAlert() const { return alert_; }
    BrowseFullscreenController* fullscreen() const { return fullscreen_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onChanged(BrowseViewModel::Field field);
    void refreshCentre();
    void refreshOverlays();
    void refreshToast();
    void layoutCentre();
    void syncBulkDeleteAlert();

    BrowseViewModel& vm_;
    Actions actions_;
    BrowseSidebarView* sidebar_;
    QWidget* sidebarDivider_;
    BrowseTopControlBar* topBar_;
    QWidget* centre_;
    BrowseQuickStartView* quickStart_;
    BrowseGridView* grid_;
    BrowseViewerStageView* stage_;
    BrowseInfoHUDView* infoCard_;
    DropHighlightView* dropHighlight_;
    QPointer<ToastBannerView> toast_;
    BrowseBottomControlBar* bottomBar_;
    BrowseFullscreenController* fullscreen_;
    QPointer<QMessageBox> alert_;
};
