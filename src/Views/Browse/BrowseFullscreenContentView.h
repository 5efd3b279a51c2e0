#pragma once

#include "Models/Browse/FullscreenHoverBand.h"
#include "State/Browse/BrowseViewModel.h"
#include "Views/Common/ToastBannerView.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class BrowseInfoHUDView;
class BrowseViewerStageView;
class QLabel;
class StudioBorderedButton;
class StudioZoomControlGroup;
class TextRecognizer;
class Timer;
class TimerSource;

// What the full-screen window shows: the stage on black with the picked badge, the information
// card, the toast and the control pill. The pill comes up while the pointer is near the bottom
// edge (an application-wide watch of pointer moves) and for 1.8 s after every zoom change.
class BrowseFullscreenContentView : public QWidget {
    Q_OBJECT
public:
    // Without a timer source the system's timers are used.
    BrowseFullscreenContentView(BrowseViewModel& vm, TextRecognizer* recognizer, QWidget* parent = nullptr,
                                TimerSource* timers = nullptr);
    ~BrowseFullscreenContentView() override;

    bool isPillShown() const;
    bool isBottomEdgeHovered() const { return band_.isShown(); }
    bool isZoomActivityVisible() const { return zoomActivityVisible_; }
    // One pointer position in global coordinates, as the application-wide watch reports it.
    void handlePointer(QPointF globalPosition, bool primaryDown);

    BrowseViewerStageView* stage() const { return stage_; }
    QWidget* pill() const { return pill_; }
    QLabel* positionLabel() const { return position_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* sizeLabel() const { return size_; }
    QWidget* pickedBadge() const { return badge_; }
    BrowseInfoHUDView* infoCard() const { return infoCard_; }
    StudioBorderedButton* modeButton() const { return mode_; }
    StudioBorderedButton* slideshowButton() const { return slideshow_; }
    StudioBorderedButton* pickButton() const { return pick_; }
    StudioBorderedButton* exitButton() const { return exit_; }
    ToastBannerView* toast() const { return toast_; }

    static constexpr int zoomPillMilliseconds = 1800;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onChanged(BrowseViewModel::Field field);
    void refresh();
    void layoutLayers();
    void syncBandHide();

    BrowseViewModel& vm_;
    TimerSource& timers_;
    BrowseViewerStageView* stage_;
    QWidget* badge_;
    QLabel* badgeText_;
    BrowseInfoHUDView* infoCard_;
    QPointer<ToastBannerView> toast_;
    QWidget* pill_;
    QLabel* position_;
    QLabel* name_;
    QLabel* size_;
    StudioZoomControlGroup* zoom_;
    StudioBorderedButton* mode_;
    StudioBorderedButton* slideshow_;
    StudioBorderedButton* pick_;
    StudioBorderedButton* exit_;
    FullscreenHoverBand band_;
    std::unique_ptr<Timer> bandHide_;
    bool zoomActivityVisible_ = false;
    std::unique_ptr<Timer> zoomHide_;
    int lastZoomToken_;
};
