#pragma once

#include "Models/Capture/CapturableWindowInfo.h"
#include "Models/Capture/CaptureOverlayMode.h"
#include "Models/Capture/CaptureRegionRecord.h"
#include "Models/Capture/CaptureSelectionGeometry.h"
#include "Models/Capture/WindowCaptureShadowStyle.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

// Where the overlay's pills, loupe, action bar, toast and countdown go, and the texts they show.
// Everything is in view points with y growing downward.
namespace CaptureOverlayLayout {

inline constexpr double pillHeight = 24;
inline constexpr QSizeF loupeSize{132, 160};
inline constexpr QSizeF actionBarSize{430, 38};
inline constexpr double toastHeight = 38;
inline constexpr QSizeF countdownSize{136, 96};
inline constexpr double minimumLockSize = 6;
inline constexpr double minimumActionSize = 4;

double labelPillWidth(double textWidth, double viewWidth);
QPointF sizeLabelOrigin(const QRectF& viewRect, double pillWidth, QSizeF viewSize);
// The same, moved just below the top hint pill where the two would overlap: while Z magnifies, the
// selection's top edge often lies under the hint.
QPointF sizeLabelOrigin(const QRectF& viewRect, double pillWidth, QSizeF viewSize,
                        const std::optional<QRectF>& topHint);
// Where the top hint pill of this width lies.
QRectF topHintFrame(double pillWidth, QSizeF viewSize);
QPointF windowLabelOrigin(const QRectF& windowRect, double pillWidth, QSizeF viewSize);
QPointF topHintOrigin(double pillWidth, QSizeF viewSize);
QPointF loupeOrigin(QPointF viewPoint, QSizeF viewSize);
// The loupe's 110-pt image area inside a panel at `origin`, and the part of it left bright.
QRectF loupeImageArea(QPointF origin);
QRectF loupeBrightRect(CaptureSelectionGeometry::MagnifierBrightRegion region, const QRectF& area);
// The 1-pt dashed border lies on pixel centres.
QRectF borderRect(const QRectF& viewRect);
QRectF actionBarFrame(const QRectF& selection, QSizeF viewSize);

// "W × H" in the frozen image's pixels; a side under half a pixel counts as one.
QString pixelSizeText(QSizeF contentSize, double backingScaleFactor);
QString windowLabelText(const CapturableWindowInfo& window, double backingScaleFactor);
// The window's frame in this display's view, cut to the view.
QRectF windowRectInView(const CapturableWindowInfo& window, const QRectF& displayFrame, QSizeF viewSize);

CaptureRegionRecord regionRecord(std::uint32_t displayID, const QRectF& selection, QSizeF viewSize);
// Global coordinates of the selection (Qt's space is y-down, so the top stays the top).
QRectF screenRect(const QRectF& displayFrame, const QRectF& selection);

QString modeInstruction(CaptureOverlayMode mode);
QString windowModeHint(WindowCaptureShadowStyle shadowStyle);
// The status line while ⌘ slows the pointer and/or Z magnifies; none when neither runs.
std::optional<QString> precisionStatusHint(std::optional<double> zoomScale, bool precision);

double toastWidth(double textWidth);
// Centred, its bottom edge 64 pt above the bottom of the visible frame.
QRectF toastFrame(double width, const QRectF& visibleFrame);
// Centred, its top edge 54 pt below the top of the visible frame.
QRectF countdownFrame(const QRectF& visibleFrame);

}  // namespace CaptureOverlayLayout
