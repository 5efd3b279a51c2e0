#pragma once

#include "Models/Capture/CapturableWindowInfo.h"
#include "Models/Capture/CaptureRegionRecord.h"
#include "Models/Capture/CapturedDisplaySnapshot.h"
#include "Models/Capture/DisplayLayout.h"
#include "Models/Capture/ScreenCaptureError.h"
#include "Models/Capture/WindowCaptureShadowStyle.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QRectF>

#include <cstdint>
#include <expected>
#include <optional>

class ScreenSource;
class TextRecognizer;
class WindowHider;

// Frozen display captures, the window list, single-window / region / display captures, the
// screen-access check and text recognition. No state: every call asks the system it is given anew.
namespace ScreenCaptureEngine {

// What a capture reads from the running system: the screen, a way to take our own windows off it
// and the display layout of the moment. The program passes the X server's, tests pass fakes.
struct CaptureSystem {
    ScreenSource& source;
    WindowHider& ownWindows;
    DisplayLayout layout;
};

struct FrozenCapture {
    QList<CapturedDisplaySnapshot> displays;  // never empty
    QList<CapturableWindowInfo> windows;      // front to back
};

struct WindowCapture {
    QImage image;
    std::optional<QString> appName;
};

// A display's identifier: stable across runs for the same output name ("DP-1"), and the same for a
// RandR monitor and the screen that shows it.
std::uint32_t displayID(const QString& displayName);

// Freezes every display (one grab each) and lists the windows the user may pick. With
// excludeOwnAppWindows our own windows are hidden for the moment of the grab and left out of the list.
// The displays' images are in the screen's own layout (see CapturedDisplaySnapshot::image).
std::expected<FrozenCapture, ScreenCaptureError> captureAllDisplaysFrozen(const CaptureSystem& system,
                                                                          bool includeCursor,
                                                                          bool excludeOwnAppWindows);

// A shown window's frame as the window list of a frozen capture gives it; none when it is not shown.
std::optional<QRectF> windowFrame(ScreenSource& source, const DisplayLayout& layout, std::uint32_t windowID);

// One window by itself, as shown now (frame included); withTransparentShadow draws a shadow on a
// transparent margin unless the pixels already have transparent edges.
std::expected<WindowCapture, ScreenCaptureError> captureWindow(const CaptureSystem& system, std::uint32_t windowID,
                                                               WindowCaptureShadowStyle shadowStyle,
                                                               bool includeCursor);

// The whole display under the pointer.
std::expected<QImage, ScreenCaptureError> captureDisplayUnderCursor(const CaptureSystem& system, bool includeCursor);

// The last region again, cut from a fresh frozen image of its display (the first display when
// that one is gone).
std::expected<QImage, ScreenCaptureError> captureRegion(const CaptureSystem& system, const CaptureRegionRecord& record,
                                                        bool includeCursor);

// The selection (in points of a view of viewSize showing the snapshot, origin top-left) cut out of
// the frozen image, in the bitmap convention; none when the view is empty or the selection is under
// 2 points either way.
std::optional<QImage> cropFromDisplaySnapshot(const CapturedDisplaySnapshot& snapshot, const QRectF& selectionTopLeft,
                                              const QSizeF& viewSize);

// Transparent margin of round(28·scale) with a soft black shadow below a rounded window shape;
// an image that already has a pixel that is not fully opaque is returned unchanged.
QImage ensureTransparentShadowPadding(const QImage& image, double scale);

// Screen access: X11 asks no permission, so access means the screen can be read.
bool hasScreenCapturePermission(ScreenSource& source);
bool requestScreenCapturePermission(ScreenSource& source);
bool verifyScreenCapturePermissionLive(ScreenSource& source);
// Starts the application anew once this process has ended, and asks it to quit.
void relaunchApp();

// Offline text recognition: lines in reading order joined by "\n", trimmed; empty when there is no
// text. Blocks; see recognizeTextAsync.
std::expected<QString, ScreenCaptureError> recognizeText(TextRecognizer& recognizer, const QImage& image);
// The same on a worker thread; the recogniser must outlive the future.
QFuture<std::expected<QString, ScreenCaptureError>> recognizeTextAsync(TextRecognizer& recognizer, const QImage& image);

}  // namespace ScreenCaptureEngine
