#pragma once

#include "Models/Browse/BrowseAnimatedImage.h"
#include "Models/Browse/BrowseImageMetadata.h"
#include "Models/Browse/BrowseViewerInteractionMode.h"
#include "Models/ZoomState.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <memory>
#include <optional>

// The single-image viewer's state, apart from the grid's folder, items and selection: the picture
// shown and how it is read, turned, zoomed, marked and played through.
struct BrowseViewerState {
    std::optional<QImage> image;
    // The file's own size when the picture shown is a scaled read.
    std::optional<QSize> fullSize;
    std::shared_ptr<const BrowseAnimatedImage> animatedImage;
    std::optional<BrowseImageMetadata> metadata;
    bool isLoadingImage = false;
    int quarterTurns = 0;
    BrowseViewerInteractionMode interactionMode = BrowseViewerInteractionMode::marqueeSelection;
    std::optional<QRectF> selectionRect;
    bool isPerformingOCR = false;
    int pdfPageNumber = 1;
    int pdfPageCount = 0;
    ZoomState zoom;
    bool isSlideshowPlaying = false;
    double slideshowInterval = 3;
};
