#include "Platform/X11/X11FrameGrabber.h"

#include "Platform/Desktop/HugePageImage.h"
#include "Platform/X11/X11PixelConversion.h"
#include "Platform/X11/XcbConnection.h"

#include <QPainter>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// One MIT-SHM segment: our mapping and the server's name for it.
struct X11FrameGrabber::Segment {
    std::uint32_t xid = 0;
    std::uint8_t* memory = nullptr;
    std::size_t capacity = 0;
};

// Where the segment waits between grabs. An image lent the segment may go on any thread, also after
// the grabber: it gives the segment back here, or frees it when no grabber wants it.
struct X11FrameGrabber::SegmentHome {
    std::mutex mutex;
    xcb_connection_t* connection = nullptr;  // none once the grabber is gone
    std::optional<Segment> spare;
    bool keepReturned = true;  // false after releaseSegment(), until the next grab
};

namespace {

void freeSegment(xcb_connection_t* connection, std::uint32_t xid, std::uint8_t* memory) {
    if (connection) {
        xcb_shm_detach(connection, xid);
        xcb_flush(connection);
    }
    shmdt(memory);
}

// Segments lent to images, by their pixels' address: the server's name for each.
struct LentSegments {
    std::mutex mutex;
    std::unordered_map<const void*, std::uint32_t> names;
};

LentSegments& lentSegments() {
    static LentSegments lent;
    return lent;
}

}  // namespace

X11FrameGrabber::X11FrameGrabber(XcbConnection& connection)
    : connection_(connection), home_(std::make_shared<SegmentHome>()) {
    xcb_connection_t* c = connection_.raw();
    home_->connection = c;
    if (connection_.hasExtension("MIT-SHM")) {
        xcb_shm_query_version_reply_t* reply = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
        shmAvailable_ = reply != nullptr;
        std::free(reply);
    }
}

X11FrameGrabber::~X11FrameGrabber() {
    releaseSegment();
    const std::lock_guard lock(home_->mutex);
    home_->connection = nullptr;
}

namespace {

// The visual whose masks pixels of `depth` follow: the root's own for the root's depth, otherwise
// the first TrueColor visual of that depth (ARGB pixmaps: of depth 32, or else the 24-bit one).
const xcb_visualtype_t* visualOfDepth(const xcb_screen_t* screen, int depth) {
    const auto find = [&](int wanted, bool rootOnly) -> const xcb_visualtype_t* {
        for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
            if (d.data->depth != wanted) continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (rootOnly ? v.data->visual_id == screen->root_visual : v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                    return v.data;
            }
        }
        return nullptr;
    };
    if (depth == screen->root_depth) return find(depth, true);
    if (const auto* visual = find(depth, false)) return visual;
    return depth == 32 ? find(24, false) : nullptr;
}

QString visualClassName(std::uint8_t visualClass) {
    switch (visualClass) {
    case XCB_VISUAL_CLASS_STATIC_GRAY: return QStringLiteral("StaticGray");
    case XCB_VISUAL_CLASS_GRAY_SCALE: return QStringLiteral("GrayScale");
    case XCB_VISUAL_CLASS_STATIC_COLOR: return QStringLiteral("StaticColor");
    case XCB_VISUAL_CLASS_PSEUDO_COLOR: return QStringLiteral("PseudoColor");
    case XCB_VISUAL_CLASS_TRUE_COLOR: return QStringLiteral("TrueColor");
    case XCB_VISUAL_CLASS_DIRECT_COLOR: return QStringLiteral("DirectColor");
    }
    return QStringLiteral("visual class %1").arg(visualClass);
}

}  // namespace

std::optional<X11PixelConversion::PixelLayout> X11FrameGrabber::layoutOf(int depth) const {
    const xcb_setup_t* setup = xcb_get_setup(connection_.raw());
    std::optional<X11PixelConversion::PixelLayout> layout;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth != depth) continue;
        layout = X11PixelConversion::PixelLayout{.bitsPerPixel = it.data->bits_per_pixel,
                                                 .scanlinePad = it.data->scanline_pad,
                                                 .lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST};
    }
    // Colour-mapped visuals (PseudoColor and the like) hold indices, not colours: they have no masks to read.
    const xcb_visualtype_t* visual = visualOfDepth(connection_.screen(), depth);
    if (!layout || !visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR) return std::nullopt;
    layout->red = visual->red_mask;
    layout->green = visual->green_mask;
    layout->blue = visual->blue_mask;
    return layout;
}

bool X11FrameGrabber::canRead(int depth) const {
    const auto layout = layoutOf(depth);
    return layout && X11PixelConversion::isReadable(*layout);
}

QString X11FrameGrabber::describeDepth(int depth) const {
    const xcb_visualtype_t* visual = visualOfDepth(connection_.screen(), depth);
    return QStringLiteral("%1-bit %2").arg(depth).arg(visual ? visualClassName(visual->_class) : QStringLiteral("—"));
}

std::optional<QImage> X11FrameGrabber::grab(std::uint32_t drawable, const QRect& rect, int depth) {
    const auto layout = layoutOf(depth);
    if (rect.isEmpty() || !layout || !X11PixelConversion::isReadable(*layout)) return std::nullopt;
    // Only the native layout has an alpha byte (ARGB windows); any other is opaque.
    const bool withAlpha = depth == 32;
    if (shmAvailable_) {
        if (auto image = grabShared(drawable, rect, *layout, withAlpha)) return image;
    }
    return grabPlain(drawable, rect, *layout, withAlpha);
}

std::optional<QImage> X11FrameGrabber::grabNative(std::uint32_t drawable, const QRect& rect, int depth) {
    const auto layout = layoutOf(depth);
    if (depth == 32 || !layout || !X11PixelConversion::isNative(*layout)) {
        // 16-bit screens and other layouts: converted once, into the layout an image on screen takes.
        auto image = grab(drawable, rect, depth);
        if (image && depth != 32) image->convertTo(QImage::Format_RGB32);
        return image;
    }
    if (rect.isEmpty()) return std::nullopt;
    if (shmAvailable_) {
        if (auto image = grabSharedNative(drawable, rect)) return image;
    }
    auto image = grabPlain(drawable, rect, *layout, false);
    // Only without shared memory (a remote server): one conversion on top of the wire's copy.
    if (image) image->convertTo(QImage::Format_RGB32);
    return image;
}

std::optional<X11FrameGrabber::Segment> X11FrameGrabber::takeSegment(std::size_t bytes) {
    std::optional<Segment> old;
    {
        const std::lock_guard lock(home_->mutex);
        home_->keepReturned = true;
        if (home_->spare && home_->spare->capacity >= bytes) return std::exchange(home_->spare, std::nullopt);
        old = std::exchange(home_->spare, std::nullopt);
    }
    xcb_connection_t* c = connection_.raw();
    if (old) freeSegment(c, old->xid, old->memory);
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return std::nullopt;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return std::nullopt;
    }
    const std::uint32_t xid = xcb_generate_id(c);
    xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, xid, static_cast<uint32_t>(id), 0));
    // Marked for removal at once: the segment goes away when both sides have detached, even after a crash.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(memory);
        // A server that cannot attach (not on this machine) never will.
        shmAvailable_ = false;
        return std::nullopt;
    }
    return Segment{xid, static_cast<std::uint8_t*>(memory), bytes};
}

void X11FrameGrabber::keepSegment(Segment segment) {
    const std::lock_guard lock(home_->mutex);
    // Of two the larger one stays: it serves any grab the smaller one would.
    if (home_->spare && home_->spare->capacity >= segment.capacity) {
        freeSegment(home_->connection, segment.xid, segment.memory);
        return;
    }
    if (home_->spare) freeSegment(home_->connection, home_->spare->xid, home_->spare->memory);
    home_->spare = segment;
}

void X11FrameGrabber::releaseSegment() {
    const std::lock_guard lock(home_->mutex);
    home_->keepReturned = false;
    if (const auto spare = std::exchange(home_->spare, std::nullopt))
        freeSegment(home_->connection, spare->xid, spare->memory);
}

bool X11FrameGrabber::readShared(const Segment& segment, std::uint32_t drawable, const QRect& rect, qsizetype stride,
                                 const std::function<void(int, int)>& band) {
    // The area is asked for in bands, all requests sent at once: while we handle one band the
    // server already copies the next. The server is held for the bands alone, or another client's
    // drawing between two of them would join two moments of the screen in one picture.
    constexpr int bandRows = 64;
    xcb_connection_t* c = connection_.raw();
    std::vector<xcb_shm_get_image_cookie_t> cookies;
    xcb_grab_server(c);
    for (int top = 0; top < rect.height(); top += bandRows) {
        const int rows = std::min(bandRows, rect.height() - top);
        cookies.push_back(xcb_shm_get_image(c, drawable, static_cast<int16_t>(rect.x()),
                                            static_cast<int16_t>(rect.y() + top), static_cast<uint16_t>(rect.width()),
                                            static_cast<uint16_t>(rows), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment.xid,
                                            static_cast<uint32_t>(top * stride)));
    }
    xcb_ungrab_server(c);
    xcb_flush(c);
    bool complete = true;
    for (std::size_t index = 0; index < cookies.size(); ++index) {
        xcb_generic_error_t* error = nullptr;
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(c, cookies[index], &error);
        std::free(error);
        complete = complete && reply;
        std::free(reply);
        if (!complete) continue;  // collect the remaining replies all the same
        const int top = static_cast<int>(index) * bandRows;
        band(top, std::min(bandRows, rect.height() - top));
    }
    return complete;
}

std::optional<QImage> X11FrameGrabber::grabShared(std::uint32_t drawable, const QRect& rect,
                                                  const X11PixelConversion::PixelLayout& layout, bool withAlpha) {
    const qsizetype stride = X11PixelConversion::rowBytes(layout, rect.width());
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(rect.height());
    auto segment = takeSegment(bytes);
    if (!segment) return std::nullopt;
    // Pictures of one screen follow each other: the last one's memory is filled again.
    QImage image = makeHugePageImage(rect.size(), QImage::Format_RGBA8888_Premultiplied, true);
    const bool complete = !image.isNull() && readShared(*segment, drawable, rect, stride, [&](int top, int rows) {
        X11PixelConversion::convertRows(segment->memory + top * stride, stride, layout, image, top, rows, withAlpha);
    });
    keepSegment(*segment);
    if (!complete) return std::nullopt;
    return image;
}

namespace {

// A segment lent to an image: what gives it back.
struct SegmentLoan {
    std::function<void()> giveBack;
};

void endLoan(void* info) {
    const std::unique_ptr<SegmentLoan> loan(static_cast<SegmentLoan*>(info));
    loan->giveBack();
}

}  // namespace

std::optional<QImage> X11FrameGrabber::grabSharedNative(std::uint32_t drawable, const QRect& rect) {
    const std::size_t bytes = static_cast<std::size_t>(rect.width()) * static_cast<std::size_t>(rect.height()) * 4;
    auto segment = takeSegment(bytes);
    if (!segment) return std::nullopt;
    const qsizetype stride = qsizetype(rect.width()) * 4;
    // The padding byte the server leaves is set where it is not 0xff already: RGB32 promises it.
    const bool complete = readShared(*segment, drawable, rect, stride, [&](int top, int rows) {
        X11PixelConversion::makeOpaque(segment->memory + top * stride, stride, rect.width(), rows);
    });
    if (!complete) {
        keepSegment(*segment);
        return std::nullopt;
    }
    auto loan = std::make_unique<SegmentLoan>();
    loan->giveBack = [home = home_, segment = *segment] {
        {
            LentSegments& lent = lentSegments();
            const std::lock_guard lock(lent.mutex);
            lent.names.erase(segment.memory);
        }
        const std::lock_guard lock(home->mutex);
        std::optional<Segment> unused = segment;
        // Kept only while a grabber wants it and has none as large.
        if (home->connection && home->keepReturned && (!home->spare || home->spare->capacity < segment.capacity))
            std::swap(unused, home->spare);
        if (unused) freeSegment(home->connection, unused->xid, unused->memory);
    };
    QImage image(segment->memory, rect.width(), rect.height(), stride, QImage::Format_RGB32, endLoan, loan.get());
    // A refused buffer never calls the cleanup, so the segment stays ours.
    if (image.isNull()) {
        keepSegment(*segment);
        return std::nullopt;
    }
    loan.release();
    LentSegments& lent = lentSegments();
    const std::lock_guard lock(lent.mutex);
    lent.names[segment->memory] = segment->xid;
    return image;
}

std::uint32_t X11FrameGrabber::sharedSegmentOf(const QImage& image) {
    LentSegments& lent = lentSegments();
    const std::lock_guard lock(lent.mutex);
    const auto found = lent.names.find(image.constBits());
    return found == lent.names.end() ? 0 : found->second;
}

std::optional<QImage> X11FrameGrabber::grabPlain(std::uint32_t drawable, const QRect& rect,
                                                 const X11PixelConversion::PixelLayout& layout, bool withAlpha) {
    xcb_connection_t* c = connection_.raw();
    const auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<int16_t>(rect.x()),
                                      static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()),
                                      static_cast<uint16_t>(rect.height()), ~0u);
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, &error);
    std::free(error);
    if (!reply) return std::nullopt;
    const qsizetype stride = X11PixelConversion::rowBytes(layout, rect.width());
    std::optional<QImage> image;
    if (xcb_get_image_data_length(reply) >= stride * rect.height()) {
        image = QImage(rect.size(), QImage::Format_RGBA8888_Premultiplied);
        if (image->isNull())
            image.reset();
        else
            X11PixelConversion::convertRows(xcb_get_image_data(reply), stride, layout, *image, 0, rect.height(),
                                            withAlpha);
    }
    std::free(reply);
    return image;
}

void X11FrameGrabber::drawCursor(QImage& image, QPoint origin) {
    xcb_connection_t* c = connection_.raw();
    if (!xfixesReady_) {
        // XFixes answers nothing before the client has told it which version it speaks.
        xcb_xfixes_query_version_reply_t* version =
            xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr);
        xfixesReady_ = version != nullptr;
        std::free(version);
        if (!xfixesReady_) return;
    }
    xcb_xfixes_get_cursor_image_reply_t* reply =
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
    if (!reply) return;
    const int width = reply->width;
    const int height = reply->height;
    if (width > 0 && height > 0 && xcb_xfixes_get_cursor_image_cursor_image_length(reply) >= width * height) {
        // XFixes hands out premultiplied ARGB words, which is Qt's ARGB32_Premultiplied.
        const QImage cursor(reinterpret_cast<const uchar*>(xcb_xfixes_get_cursor_image_cursor_image(reply)), width,
                            height, width * 4, QImage::Format_ARGB32_Premultiplied);
        const QPoint topLeft(reply->x - reply->xhot - origin.x(), reply->y - reply->yhot - origin.y());
        QPainter painter(&image);
        painter.drawImage(topLeft, cursor);
    }
    std::free(reply);
}
