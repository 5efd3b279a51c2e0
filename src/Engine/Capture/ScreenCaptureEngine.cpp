#include "Engine/Capture/ScreenCaptureEngine.h"

#include "Engine/DropShadow.h"
#include "Engine/EditorProcessor.h"
#include "Engine/ImageExportEngine.h"
#include "Models/L10n.h"
#include "Platform/Desktop/AppRelaunch.h"
#include "Platform/X11/ScreenSource.h"
#include "Platform/Recognition/TextRecognizer.h"
#include "Platform/X11/WindowHider.h"
#include "Platform/WorkerPool.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <limits>

namespace ScreenCaptureEngine {
namespace {

QString unreadableScreenText() { return L10n::text(QStringLiteral("无法读取屏幕像素")); }

// Why the screen cannot be read, when it cannot: the X server refused (the permission alert), or its
// pixels are in a form that is not read (said as it is: no permission would help).
std::optional<ScreenCaptureError> accessError(ScreenSource& source) {
    switch (source.access()) {
    case ScreenSource::Access::readable: return std::nullopt;
    case ScreenSource::Access::refused: return ScreenCaptureError::permissionDenied();
    case ScreenSource::Access::unsupportedPixels:
        return ScreenCaptureError::captureFailed(
            L10n::text(QStringLiteral("不支持此屏幕的像素格式（%1$@）"), source.pixelFormat()));
    }
    return ScreenCaptureError::permissionDenied();
}

using Screen = DisplayLayout::Screen;

const Screen* screenNamed(const DisplayLayout& layout, const QString& name) {
    // A later screen of the same name wins, as in a map built in list order.
    for (auto it = layout.screens.crbegin(); it != layout.screens.crend(); ++it) {
        if (it->name == name) return &*it;
    }
    return nullptr;
}

// Logical points per X pixel for window frames: the primary screen's ratio.
double primaryScale(const DisplayLayout& layout) {
    return layout.primary ? std::max(layout.primary->devicePixelRatio, 1.0) : 1.0;
}

// The first screen whose area holds the point (right and bottom edges excluded, as QRect does).
const Screen* screenAt(const DisplayLayout& layout, QPoint point) {
    const auto found = std::find_if(layout.screens.cbegin(), layout.screens.cend(),
                                    [&](const Screen& screen) { return screen.geometry.contains(point); });
    return found != layout.screens.cend() ? &*found : nullptr;
}

QRectF toPoints(const QRect& pixels, double scale) {
    return {pixels.x() / scale, pixels.y() / scale, pixels.width() / scale, pixels.height() / scale};
}

// Hides our windows while it lives, when asked to.
class OwnWindowsOffScreen {
public:
    OwnWindowsOffScreen(WindowHider& hider, bool hide) : hider_(hide ? &hider : nullptr) {
        if (hider_) hider_->hideOwnWindows();
    }
    ~OwnWindowsOffScreen() {
        if (hider_) hider_->restoreOwnWindows();
    }
    OwnWindowsOffScreen(const OwnWindowsOffScreen&) = delete;
    OwnWindowsOffScreen& operator=(const OwnWindowsOffScreen&) = delete;

private:
    WindowHider* hider_;
};

// How a display's pixels are kept: as the screen lays them out for an overlay that shows them (a copy,
// not a conversion, each time it is drawn), as RGBA for a picture that goes straight on.
enum class PixelLayout { screen, rgba };

QList<CapturedDisplaySnapshot> snapshots(ScreenSource& source, const DisplayLayout& layout, bool includeCursor,
                                         PixelLayout pixels) {
    QList<CapturedDisplaySnapshot> result;
    for (const ScreenSource::Monitor& monitor : source.monitors()) {
        const Screen* screen = screenNamed(layout, monitor.name);
        // An unmatched monitor keeps its pixels one to one: guessing a higher scale would enlarge it.
        const double scale = screen ? screen->devicePixelRatio : 1.0;
        std::optional<QImage> image = pixels == PixelLayout::screen
                                          ? source.grabNative(monitor.pixelRect, includeCursor)
                                          : source.grab(monitor.pixelRect, includeCursor);
        if (!image) continue;  // one display that cannot be read is left out
        CapturedDisplaySnapshot snapshot;
        snapshot.displayID = displayID(monitor.name);
        snapshot.displayBounds = toPoints(monitor.pixelRect, scale);
        snapshot.screenFrame = screen ? QRectF(screen->geometry) : snapshot.displayBounds;
        snapshot.backingScaleFactor = scale;
        image->setDevicePixelRatio(1);
        snapshot.image = std::move(*image);
        result.append(std::move(snapshot));
    }
    return result;
}

QRectF framePoints(const ScreenSource::Window& window, const DisplayLayout& layout) {
    return toPoints(window.pixelFrame, primaryScale(layout));
}

QList<CapturableWindowInfo> capturableWindows(ScreenSource& source, const DisplayLayout& layout,
                                              bool excludeOwnAppWindows) {
    const qint64 ownPid = QCoreApplication::applicationPid();
    QList<CapturableWindowInfo> result;
    for (const ScreenSource::Window& window : source.windows()) {
        if (excludeOwnAppWindows && window.pid == ownPid) continue;
        const QRectF frame = framePoints(window, layout);
        if (frame.width() < 32 || frame.height() < 32) continue;
        result.append(CapturableWindowInfo{window.windowID, window.appName, window.title, frame});
    }
    return result;
}

// Every display's pixels, our own windows left out when asked to.
std::expected<QList<CapturedDisplaySnapshot>, ScreenCaptureError> displaySnapshots(const CaptureSystem& system,
                                                                                   bool includeCursor,
                                                                                   bool excludeOwnAppWindows,
                                                                                   PixelLayout pixels) {
    if (const auto error = accessError(system.source)) return std::unexpected(*error);
    QList<CapturedDisplaySnapshot> displays;
    {
        const OwnWindowsOffScreen hidden(system.ownWindows, excludeOwnAppWindows);
        displays = snapshots(system.source, system.layout, includeCursor, pixels);
    }
    if (displays.isEmpty()) return std::unexpected(ScreenCaptureError::displayNotFound());
    return displays;
}

double scaleOfScreenAt(const DisplayLayout& layout, const QRect& pixelFrame) {
    const double primary = primaryScale(layout);
    const QPoint centre = toPoints(pixelFrame, primary).center().toPoint();
    const Screen* screen = screenAt(layout, centre);
    return std::max(screen ? screen->devicePixelRatio : primary, 1.0);
}

}  // namespace

std::uint32_t displayID(const QString& displayName) {
    // FNV-1a over the UTF-8 name: the same number in every run for the same output.
    std::uint32_t hash = 2166136261u;
    for (const char byte : displayName.toUtf8()) {
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= 16777619u;
    }
    return hash;
}

std::optional<QRectF> windowFrame(ScreenSource& source, const DisplayLayout& layout, std::uint32_t windowID) {
    for (const ScreenSource::Window& window : source.windows()) {
        if (window.windowID == windowID) return framePoints(window, layout);
    }
    return std::nullopt;
}

std::expected<FrozenCapture, ScreenCaptureError> captureAllDisplaysFrozen(const CaptureSystem& system,
                                                                          bool includeCursor,
                                                                          bool excludeOwnAppWindows) {
    auto displays = displaySnapshots(system, includeCursor, excludeOwnAppWindows, PixelLayout::screen);
    if (!displays) return std::unexpected(displays.error());
    FrozenCapture capture{.displays = std::move(*displays)};
    capture.windows = capturableWindows(system.source, system.layout, excludeOwnAppWindows);
    return capture;
}

std::expected<WindowCapture, ScreenCaptureError> captureWindow(const CaptureSystem& system, std::uint32_t windowID,
                                                               WindowCaptureShadowStyle shadowStyle,
                                                               bool includeCursor) {
    ScreenSource& source = system.source;
    if (const auto error = accessError(source)) return std::unexpected(*error);
    const QList<ScreenSource::Window> windows = source.windows();
    const auto window = std::find_if(windows.cbegin(), windows.cend(),
                                     [&](const ScreenSource::Window& w) { return w.windowID == windowID; });
    if (window == windows.cend()) return std::unexpected(ScreenCaptureError::windowNotFound());
    // A compositor keeps the window's own pixels; without one the screen shows them where the window is.
    std::optional<QImage> image = source.windowPixels(windowID, includeCursor);
    if (!image) image = source.grab(window->pixelFrame, includeCursor);
    if (!image) return std::unexpected(ScreenCaptureError::captureFailed(unreadableScreenText()));
    if (WindowCaptureShadowStyles::includesShadow(shadowStyle)) {
        image = ensureTransparentShadowPadding(*image, scaleOfScreenAt(system.layout, window->pixelFrame));
    }
    WindowCapture result;
    result.image = std::move(*image);
    if (!window->appName.isEmpty()) result.appName = window->appName;
    return result;
}

std::expected<QImage, ScreenCaptureError> captureDisplayUnderCursor(const CaptureSystem& system, bool includeCursor) {
    const DisplayLayout& layout = system.layout;
    const Screen* screen = screenAt(layout, layout.pointer);
    if (!screen && layout.primary) screen = &*layout.primary;
    if (!screen && !layout.screens.isEmpty()) screen = &layout.screens.first();
    if (!screen) return std::unexpected(ScreenCaptureError::displayNotFound());
    const std::uint32_t wanted = displayID(screen->name);
    // A direct capture needs no window list: asking every window costs round trips to the server.
    const auto displays = displaySnapshots(system, includeCursor, true, PixelLayout::rgba);
    if (!displays) return std::unexpected(displays.error());
    for (const CapturedDisplaySnapshot& snapshot : *displays) {
        if (snapshot.displayID == wanted) return snapshot.image;
    }
    return displays->first().image;
}

std::expected<QImage, ScreenCaptureError> captureRegion(const CaptureSystem& system, const CaptureRegionRecord& record,
                                                        bool includeCursor) {
    const auto frozen = displaySnapshots(system, includeCursor, true, PixelLayout::rgba);
    if (!frozen) return std::unexpected(frozen.error());
    const QList<CapturedDisplaySnapshot>& displays = *frozen;
    const auto match = std::find_if(displays.cbegin(), displays.cend(),
                                    [&](const CapturedDisplaySnapshot& d) { return d.displayID == record.displayID; });
    const CapturedDisplaySnapshot& snapshot = match != displays.cend() ? *match : displays.first();
    auto image = EditorProcessor::crop(snapshot.image, record.normalizedRect);
    if (!image)
        return std::unexpected(ScreenCaptureError::captureFailed(L10n::text(QStringLiteral("裁剪上次区域失败"))));
    return std::move(*image);
}

std::optional<QImage> cropFromDisplaySnapshot(const CapturedDisplaySnapshot& snapshot, const QRectF& selectionTopLeft,
                                              const QSizeF& viewSize) {
    if (!(viewSize.width() > 0) || !(viewSize.height() > 0)) return std::nullopt;
    const QRectF selection = selectionTopLeft.normalized();
    if (selection.width() < 2 || selection.height() < 2) return std::nullopt;
    // Each component on its own: lowered to 1, then raised to 0.
    const auto unit = [](double value) { return std::max(std::min(value, 1.0), 0.0); };
    const QRectF normalized(unit(selection.x() / viewSize.width()), unit(selection.y() / viewSize.height()),
                            unit(selection.width() / viewSize.width()), unit(selection.height() / viewSize.height()));
    return EditorProcessor::crop(snapshot.image, normalized);
}

QImage ensureTransparentShadowPadding(const QImage& image, double scale) {
    // Pixels with transparent edges already carry the window manager's own shadow.
    if (image.isNull() || ImageExportEngine::imageHasTransparency(image)) return image;
    const int margin = static_cast<int>(std::round(28 * scale));
    const QSize size(image.width() + 2 * margin, image.height() + 2 * margin);
    if (size.width() <= 0 || size.height() <= 0) return image;
    QImage canvas(size, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull()) return image;
    canvas.fill(Qt::transparent);
    const QRectF windowRect(margin, margin, image.width(), image.height());
    const double radius = std::min(0.1 * std::min(image.width(), image.height()), 12 * scale);
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    shape.addRoundedRect(windowRect, radius, radius);
    // The shadow falls below the window: +6 in Qt's downward y.
    DropShadow::paint(canvas, shape, DropShadow::Style{QPointF(0, 6 * scale), 18 * scale, 0.42});
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, Qt::black);
    painter.setClipPath(shape);
    painter.drawImage(windowRect, image);
    return canvas;
}

// A screen of an unsupported pixel format is reachable: the capture itself says what is wrong.
bool hasScreenCapturePermission(ScreenSource& source) { return source.access() != ScreenSource::Access::refused; }

bool requestScreenCapturePermission(ScreenSource& source) { return hasScreenCapturePermission(source); }

bool verifyScreenCapturePermissionLive(ScreenSource& source) { return hasScreenCapturePermission(source); }

void relaunchApp() { AppRelaunch::relaunch(); }

std::expected<QString, ScreenCaptureError> recognizeText(TextRecognizer& recognizer, const QImage& image) {
    auto text = recognizer.recognize(image, {});
    if (!text) return std::unexpected(ScreenCaptureError::ocrFailed(text.error().message));
    return text->text;
}

QFuture<std::expected<QString, ScreenCaptureError>> recognizeTextAsync(TextRecognizer& recognizer,
                                                                       const QImage& image) {
    return WorkerPool::start([&recognizer, image] { return recognizeText(recognizer, image); });
}

}  // namespace ScreenCaptureEngine
