#pragma once

#include "Models/Capture/CapturableWindowInfo.h"
#include "Models/Capture/CaptureOverlayAction.h"
#include "Models/Capture/CaptureRegionRecord.h"

#include <QImage>
#include <QRectF>

#include <optional>
#include <variant>

// A region cut out of one display's frozen image. screenRect is in Qt's global logical coordinates
// (y down), the space of CapturedDisplaySnapshot::screenFrame.
struct CaptureOverlayCroppedOutcome {
    CaptureOverlayAction action = CaptureOverlayAction::edit;
    QImage image;
    CaptureRegionRecord regionRecord;
    QRectF screenRect;
};

// A window picked in window mode; no action for a plain click, E, Return or Enter.
struct CaptureOverlayWindowOutcome {
    std::optional<CaptureOverlayAction> action;
    CapturableWindowInfo info;
};

using CaptureOverlaySelectionOutcome = std::variant<CaptureOverlayCroppedOutcome, CaptureOverlayWindowOutcome>;
