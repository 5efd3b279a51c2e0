/*
 * Serves screen, monitor and window pixels from one X connection and the frame grabber built on
 * it. Callers either open a source of their own or take a lease on the shared one, which holds a
 * mutex for as long as the lease lives. Screen grabs are clipped to the root window and padded
 * back to the requested size. Window grabs read the pixmap of the top-level frame, which exists
 * only while something redirects that frame: a compositor, or keepWindowPixels until the matching
 * releaseWindowPixels.
 */
#include "Platform/X11/X11ScreenSource.h"

#include "Platform/Desktop/HugePageImage.h"
#include "Platform/X11/CompositingManager.h"
#include "Platform/X11/X11FrameGrabber.h"
#include "Platform/X11/X11WindowList.h"
#include "Platform/X11/XcbConnection.h"

#include <QColorSpace>

#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

std::unique_ptr<X11ScreenSource> X11ScreenSource::open() {
    auto connection = XcbConnection::open();
    if (!connection) return nullptr;
    return std::unique_ptr<X11ScreenSource>(new X11ScreenSource(std::move(connection)));
}

namespace {

// The mutex is recursive so that a thread already holding a lease can take another one without
// blocking itself.
struct SharedSource {
    std::recursive_mutex mutex;
    std::unique_ptr<X11ScreenSource> source;
    int leases = 0;  // of the thread holding the mutex
};

SharedSource& sharedSource() {
    static SharedSource instance;
    return instance;
}

// Stands in for the X server when none can be reached: the screen cannot be read.
class UnreachableScreen final : public ScreenSource {
public:
    Access access() override { return Access::refused; }
    QList<Monitor> monitors() override { return {}; }
    std::optional<QImage> grab(const QRect&, bool) override { return std::nullopt; }
    QList<Window> windows() override { return {}; }
    std::optional<QImage> windowPixels(std::uint32_t, bool) override { return std::nullopt; }
};

}  // namespace

// Locks first, then counts the lease and opens a source if there is none or its connection has
// failed. With one lease already out the count is 1, so a nested call gets the same source even
// after an error; the next outermost lease replaces it.
X11ScreenSource::Lease X11ScreenSource::shared() {
    SharedSource& shared = sharedSource();
    Lease lease;
    lease.lock_ = std::unique_lock(shared.mutex);
    // An outer lease of this thread may still use the old source: replace it only when none does.
    if (shared.leases++ == 0 && (!shared.source || shared.source->connection_->hasError())) shared.source = open();
    // Null when open() found no server; source() then answers with the unreachable screen, so
    // callers need no null check.
    lease.source_ = shared.source.get();
    return lease;
}

ScreenSource& X11ScreenSource::Lease::source() const {
    static UnreachableScreen unreachable;
    if (source_) return *source_;
    return unreachable;
}

X11ScreenSource::Lease::~Lease() {
    // Runs before lock_ itself is destroyed, so the count still changes under the mutex. A lease
    // that does not own the lock has nothing to count down.
    if (lock_.owns_lock()) --sharedSource().leases;
}

// The grabber is made from *connection_, so connection_ has to be initialised before it, which the
// declaration order of the two members decides.
X11ScreenSource::X11ScreenSource(std::unique_ptr<XcbConnection> connection)
    : connection_(std::move(connection)), grabber_(std::make_unique<X11FrameGrabber>(*connection_)) {}

X11ScreenSource::~X11ScreenSource() = default;

void X11ScreenSource::releaseMemory() {
    grabber_->releaseSegment();
    releaseKeptHugePageImage();
}

bool X11ScreenSource::usesSharedMemory() const { return grabber_->usesSharedMemory(); }

QRect X11ScreenSource::rootRect() const {
    const xcb_screen_t* screen = connection_->screen();
    return {0, 0, screen->width_in_pixels, screen->height_in_pixels};
}

ScreenSource::Access X11ScreenSource::access() {
    const int depth = connection_->screen()->root_depth;
    // Checked before the trial grab, so a depth that cannot be converted is told apart from a
    // server that refuses the read.
    if (!grabber_->canRead(depth)) return Access::unsupportedPixels;
    // Reading a single pixel of the root is enough to learn whether the server lets us read it.
    return grabber_->grab(connection_->root(), QRect(0, 0, 1, 1), depth) ? Access::readable : Access::refused;
}

QString X11ScreenSource::pixelFormat() { return grabber_->describeDepth(connection_->screen()->root_depth); }

QList<ScreenSource::Monitor> X11ScreenSource::monitors() {
    QList<Monitor> result;
    xcb_connection_t* c = connection_->raw();
    if (connection_->hasExtension("RANDR")) {
        // Monitors need RandR 1.5; the version must be announced before asking.
        xcb_randr_query_version_reply_t* version =
            xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr);
        // 1.4 fails, 1.5 and 2.0 pass; without a reply the monitors are not asked for.
        const bool hasMonitors = version && (version->major_version > 1 || version->minor_version >= 5);
        std::free(version);
        xcb_randr_get_monitors_reply_t* reply =
            hasMonitors ? xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, connection_->root(), 1), nullptr)
                        : nullptr;
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem; xcb_randr_monitor_info_next(&it)) {
                // Cut to the root window, so each listed monitor covers pixels that exist; one
                // lying wholly outside is dropped.
                const QRect rect = QRect(it.data->x, it.data->y, it.data->width, it.data->height) & rootRect();
                if (rect.isEmpty()) continue;
                const Monitor monitor{connection_->atomName(it.data->name), rect};
                // The primary monitor first, as the screen list starts with it.
                if (it.data->primary)
                    result.prepend(monitor);
                else
                    result.append(monitor);
            }
            std::free(reply);
        }
    }
    // Without RandR 1.5, without a reply or with no monitor left after clipping, the whole root
    // counts as one unnamed monitor, so the list is never empty.
    if (result.isEmpty()) result.append(Monitor{QString(), rootRect()});
    return result;
}

std::optional<QImage> X11ScreenSource::grab(const QRect& pixelRect, bool includeCursor) {
    // The grabber needs an area inside the drawable, so only the part on the root window is read.
    const QRect rect = pixelRect & rootRect();
    if (rect.isEmpty()) return std::nullopt;
    auto image = grabber_->grab(connection_->root(), rect, connection_->screen()->root_depth);
    if (!image) return std::nullopt;
    if (rect != pixelRect) {
        // Parts outside the root window have no pixels: keep them transparent.
        QImage full(pixelRect.size(), QImage::Format_RGBA8888_Premultiplied);
        full.fill(Qt::transparent);
        // For a request of 100 pixels starting at x = -10, rect starts at 0 and is 90 wide: each
        // row copies 360 bytes to byte offset 40, leaving the first 10 pixels transparent.
        for (int y = 0; y < rect.height(); ++y) {
            std::memcpy(full.scanLine(rect.y() - pixelRect.y() + y) + 4 * (rect.x() - pixelRect.x()),
                        image->constScanLine(y), static_cast<size_t>(rect.width()) * 4);
        }
        image = std::move(full);
    }
    // The origin is that of the requested area, not of the clipped one, because the image has been
    // padded to the requested size by now.
    if (includeCursor) grabber_->drawCursor(*image, pixelRect.topLeft());
    // Tagged while nothing else shares the pixels: later users (the loupe's pixel buffer) then find
    // the bitmap convention and make no converting copy.
    image->setColorSpace(QColorSpace::SRgb);
    return image;
}

std::optional<QImage> X11ScreenSource::grabNative(const QRect& pixelRect, bool includeCursor) {
    // An area reaching past the root keeps its transparent margin: only the RGBA picture has one.
    if (pixelRect.isEmpty() || (pixelRect & rootRect()) != pixelRect) return grab(pixelRect, includeCursor);
    // The area lies wholly inside the root here, so it goes to the grabber as it is, with no
    // clipping or padding.
    auto image = grabber_->grabNative(connection_->root(), pixelRect, connection_->screen()->root_depth);
    if (!image) return std::nullopt;
    if (includeCursor) grabber_->drawCursor(*image, pixelRect.topLeft());
    image->setColorSpace(QColorSpace::SRgb);
    return image;
}

QList<ScreenSource::Window> X11ScreenSource::windows() { return X11WindowList::windows(*connection_); }

bool X11ScreenSource::compositorRuns() {
    return CompositingManager::isRunning(connection_->raw(), connection_->screenNumber());
}

// Asks the server once and remembers the answer. It is set to false first, so a missing extension
// or a failed query also counts as an answer.
bool X11ScreenSource::namesWindowPixmaps() {
    if (!namesWindowPixmaps_) {
        namesWindowPixmaps_ = false;
        if (connection_->hasExtension("Composite")) {
            xcb_connection_t* c = connection_->raw();
            xcb_composite_query_version_reply_t* version =
                xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr);
            // Naming a window's pixmap came with Composite 0.2: 0.1 fails, 0.2 and 1.0 pass.
            namesWindowPixmaps_ = version && (version->major_version > 0 || version->minor_version >= 2);
            std::free(version);
        }
    }
    return *namesWindowPixmaps_;
}

// Redirects the window's top-level frame and counts the requests for it. Two calls for windows in
// the same frame make one redirect with a count of 2, and it ends at the second
// releaseWindowPixels.
bool X11ScreenSource::keepWindowPixels(std::uint32_t windowID) {
    if (!namesWindowPixmaps()) return false;
    xcb_connection_t* c = connection_->raw();
    const std::uint32_t frame = X11WindowList::topLevelAncestor(*connection_, windowID);
    if (keptFrames_.contains(frame)) {
        ++keptFrames_[frame];
        return true;
    }
    // Automatic: the server still draws the window on the screen itself; only its pixels are kept
    // apart, where nothing placed over it reaches them.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_composite_redirect_window_checked(c, frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    // The checked request waits for the server's verdict, so a refused redirect is never entered
    // in keptFrames_.
    if (error) {
        std::free(error);
        return false;
    }
    keptFrames_.insert(frame, 1);
    // The kept pixels start as a copy of the screen there: the window and its frame draw afresh.
    for (const std::uint32_t window : {frame, windowID}) xcb_clear_area(c, 1, window, 0, 0, 0, 0);
    // Clearing gives no reply to wait for; the flush makes the server ask for the repaint now.
    connection_->flush();
    return true;
}

// Undoes one keepWindowPixels. The count belongs to the frame, so the ancestor found here has to
// be the one counted there.
void X11ScreenSource::releaseWindowPixels(std::uint32_t windowID) {
    const std::uint32_t frame = X11WindowList::topLevelAncestor(*connection_, windowID);
    const auto kept = keptFrames_.find(frame);
    // The count drops inside the condition, and only when the frame is known; the redirect stays
    // while other requests remain.
    if (kept == keptFrames_.end() || --kept.value() > 0) return;
    keptFrames_.erase(kept);
    // The update mode has to match the one used for the redirect, or the server rejects the
    // request.
    xcb_composite_unredirect_window(connection_->raw(), frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    connection_->flush();
}

// Names the frame's pixmap, grabs it whole, frees the name and then draws the pointer if asked.
std::optional<QImage> X11ScreenSource::windowPixels(std::uint32_t windowID, bool includeCursor) {
    if (!namesWindowPixmaps()) return std::nullopt;
    xcb_connection_t* c = connection_->raw();
    // The frame window holds the decorations as well; only a redirected window has a pixmap.
    const std::uint32_t frame = X11WindowList::topLevelAncestor(*connection_, windowID);
    if (!keptFrames_.contains(frame) && !compositorRuns()) return std::nullopt;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    // Checked, because the frame can be unmapped or destroyed between the lookup and this request;
    // that ends as no image.
    xcb_generic_error_t* error = xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, frame, pixmap));
    if (error) {
        std::free(error);
        return std::nullopt;
    }
    std::optional<QImage> image;
    // The size is taken from the pixmap, not the window: a window resized meanwhile gets a new
    // pixmap, while this name keeps the old one.
    if (xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap), nullptr)) {
        // The pixmap's own depth decides about alpha: a frame of depth 32 keeps its transparency.
        image = grabber_->grab(pixmap, QRect(0, 0, geometry->width, geometry->height), geometry->depth);
        std::free(geometry);
    }
    // The name keeps the pixmap alive on the server, so it is freed whether or not the grab
    // worked.
    xcb_free_pixmap(c, pixmap);
    connection_->flush();
    if (image && includeCursor) {
        xcb_translate_coordinates_reply_t* origin =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, frame, connection_->root(), 0, 0), nullptr);
        // The frame's corner in root coordinates is the image's origin: with the frame at (200,
        // 100), a pointer at (250, 130) belongs at (50, 30). If the frame has gone, the image is
        // returned without a pointer.
        if (origin) grabber_->drawCursor(*image, QPoint(origin->dst_x, origin->dst_y));
        std::free(origin);
    }
    return image;
}
