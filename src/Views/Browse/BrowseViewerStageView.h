#pragma once

#include "Models/Recognition/DetectedTextLayout.h"
#include "State/Browse/BrowseStageTextReader.h"
#include "State/Browse/BrowseViewModel.h"

#include <QWidget>

#include <memory>
#include <optional>

class BrowseMiniFilmstripBar;
class BrowseStageImageView;
class ImageMarqueeOverlayView;
class QLabel;
class QProgressBar;
class StudioButton;
class StudioCanvasShadowBackdrop;
class StudioDivider;
class StudioZoomPanCanvas;
class TextRecognizer;

// One picture of the browser at a time: fitted or zoomed and panned, with a marquee selection,
// clickable recognised text, previous/next buttons at the edges, the picked badge, the slideshow
// pill, the PDF page bar and, in the window, the filmstrip below. The window's stage and the
// full-screen one read the same state; only the one in front takes gestures and reads text.
class BrowseViewerStageView : public QWidget {
    Q_OBJECT
public:
    // Without a recogniser no text is recognised.
    BrowseViewerStageView(BrowseViewModel& vm, bool isFullscreen, TextRecognizer* recognizer,
                          QWidget* parent = nullptr);
    ~BrowseViewerStageView() override;

    bool isActiveStage() const;
    // The text offered for the frame on show; empty unless it belongs to the current picture.
    const DetectedTextLayout& shownTextLayout() const;

    QWidget* pictureArea() const { return pictureArea_; }
    StudioZoomPanCanvas* canvas() const { return canvas_; }
    BrowseStageImageView* imageView() const { return imageView_; }
    ImageMarqueeOverlayView* marquee() const { return marquee_; }
    QLabel* messageLabel() const { return message_; }
    StudioButton* previousButton() const { return previous_; }
    StudioButton* nextButton() const { return next_; }
    QWidget* slideshowPill() const { return pill_; }
    QLabel* slideshowText() const { return pillText_; }
    QWidget* pdfBar() const { return pdfBar_; }
    QWidget* pickedBadge() const { return badge_; }
    BrowseMiniFilmstripBar* filmstrip() const { return filmstrip_; }
    StudioCanvasShadowBackdrop* shadow() const { return shadow_; }
    void setHoveringCanvas(bool hovering);

    // Geometry of the picture on show, in points, for tests.
    QSizeF displaySize() const { return displaySize_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onChanged(BrowseViewModel::Field field);
    void refresh();
    void relayoutPicture();
    double pictureMargin() const { return isFullscreen_ ? 8 : 28; }
    // Has the fitted display copies of the neighbours that are decoded made ahead, off this thread.
    void prepareNeighbours();
    void layoutOverlays();
    void placeShadow();
    std::optional<BrowseStageTextReader::Key> currentKey() const;

    BrowseViewModel& vm_;
    const bool isFullscreen_;
    BrowseStageTextReader* textReader_;
    QWidget* pictureArea_;
    StudioZoomPanCanvas* canvas_;
    QWidget* content_;
    BrowseStageImageView* imageView_;
    ImageMarqueeOverlayView* marquee_;
    QLabel* message_;
    QProgressBar* spinner_;
    QWidget* badge_;
    QLabel* badgeText_;
    StudioButton* previous_;
    StudioButton* next_;
    QWidget* pill_;
    QLabel* pillText_;
    QWidget* pdfBar_;
    StudioButton* pdfUp_;
    StudioButton* pdfDown_;
    QLabel* pdfText_;
    StudioCanvasShadowBackdrop* shadow_ = nullptr;  // none in full screen
    StudioDivider* filmstripDivider_ = nullptr;
    BrowseMiniFilmstripBar* filmstrip_ = nullptr;
    bool hovering_ = false;
    QSizeF displaySize_;
};
