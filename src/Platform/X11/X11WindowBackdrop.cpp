/*
 * Lets the X server paint a frozen screen image into a window, so the pixels need not be sent over
 * the connection. create() wraps the image's shared-memory segment in a pixmap and makes one
 * XRender picture for it and one for the window; draw() copies the requested area between them and
 * darkens what lies outside the bright rectangle. All requests use Qt's own connection. The pixmap
 * shows the segment's current contents, so the segment must keep the frozen image for as long as
 * the backdrop is drawn.
 */
#include "Platform/X11/X11WindowBackdrop.h"

#include "Platform/X11/X11FrameGrabber.h"

#include <QColor>
#include <QGuiApplication>

#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace {

// Null without an application object or when Qt does not run on X11, so each user has to check it.
xcb_connection_t* qtConnection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool hasSharedPixmaps(xcb_connection_t* c) {
    // Extension data belongs to XCB's cache and must not be freed, unlike the version reply
    // further down.
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    const xcb_query_extension_reply_t* render = xcb_get_extension_data(c, &xcb_render_id);
    if (!shm || !shm->present || !render || !render->present) return false;
    xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
    const bool shared = version && version->shared_pixmaps && version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
    std::free(version);
    return shared;
}

// The picture format of a window's visual; 0 when XRender has none for it.
xcb_render_pictformat_t formatOfVisual(xcb_connection_t* c, xcb_visualid_t visual) {
    xcb_render_query_pict_formats_reply_t* formats =
        xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr);
    if (!formats) return 0;
    xcb_render_pictformat_t found = 0;
    // The break leaves only the innermost loop; the tests of `found` end the two outer ones.
    for (auto screen = xcb_render_query_pict_formats_screens_iterator(formats); screen.rem && !found;
         xcb_render_pictscreen_next(&screen)) {
        for (auto depth = xcb_render_pictscreen_depths_iterator(screen.data); depth.rem && !found;
             xcb_render_pictdepth_next(&depth)) {
            for (auto v = xcb_render_pictdepth_visuals_iterator(depth.data); v.rem; xcb_render_pictvisual_next(&v)) {
                if (v.data->visual == visual) {
                    found = v.data->format;
                    break;
                }
            }
        }
    }
    std::free(formats);
    return found;
}

// The protocol carries 16-bit coordinates and sizes. draw() passes regions already cut to bounds_,
// which start at 0 and are no larger than the window was in create().
std::vector<xcb_rectangle_t> rectanglesOf(const QRegion& region) {
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& r : region)
        rectangles.push_back({static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                              static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height())});
    return rectangles;
}

}  // namespace

std::unique_ptr<X11WindowBackdrop> X11WindowBackdrop::create(std::uintptr_t window, const QImage& frozen) {
    xcb_connection_t* c = qtConnection();
    const std::uint32_t segment = X11FrameGrabber::sharedSegmentOf(frozen);
    // Format_RGB32 keeps each pixel in 32 bits with the top byte unused, which is how a depth-24
    // pixmap is laid out here. Any other image could not be lent to the server as it is.
    if (!c || !segment || frozen.format() != QImage::Format_RGB32 || !hasSharedPixmaps(c)) return nullptr;
    const auto id = static_cast<xcb_window_t>(window);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    // The segment holds the root's 24-bit pixels in the window's layout.
    const bool fits = geometry && attributes && geometry->width == frozen.width() &&
                      geometry->height == frozen.height() && geometry->depth == 24;
    const xcb_render_pictformat_t format = fits ? formatOfVisual(c, attributes->visual) : 0;
    const xcb_window_t root = geometry ? geometry->root : 0;
    std::free(geometry);
    std::free(attributes);
    // Covers each earlier failure at once: a missing reply, a different size or depth, and a
    // visual unknown to XRender all leave the format at 0.
    if (!format) return nullptr;

    const std::uint32_t pixmap = xcb_generate_id(c);
    // The segment is the grabber's: a server that will not lend it to this connection leaves the
    // overlay to us.
    xcb_generic_error_t* refused = xcb_request_check(
        c, xcb_shm_create_pixmap_checked(c, pixmap, root, static_cast<std::uint16_t>(frozen.width()),
                                         static_cast<std::uint16_t>(frozen.height()), 24, segment, 0));
    // The checked request waits for the server's verdict, and null means success. The pictures are
    // created only after that, since they need a valid pixmap.
    if (refused) {
        std::free(refused);
        return nullptr;
    }
    std::unique_ptr<X11WindowBackdrop> backdrop(new X11WindowBackdrop);
    backdrop->bounds_ = frozen.rect();
    backdrop->pixmap_ = pixmap;
    backdrop->source_ = xcb_generate_id(c);
    // Both pictures get the format of the window's visual, so the copy in draw() needs no
    // conversion.
    xcb_render_create_picture(c, backdrop->source_, backdrop->pixmap_, format, 0, nullptr);
    backdrop->target_ = xcb_generate_id(c);
    xcb_render_create_picture(c, backdrop->target_, id, format, 0, nullptr);
    return backdrop;
}

X11WindowBackdrop::~X11WindowBackdrop() {
    xcb_connection_t* c = qtConnection();
    // Without Qt's connection there is nothing to send the requests on.
    if (!c) return;
    xcb_render_free_picture(c, target_);
    xcb_render_free_picture(c, source_);
    xcb_free_pixmap(c, pixmap_);
    // Out before the segment can be filled again.
    xcb_flush(c);
}

void X11WindowBackdrop::draw(const QRegion& area, double dim, const QRect& bright) const {
    xcb_connection_t* c = qtConnection();
    const QRegion drawn = area & bounds_;
    if (!c || drawn.isEmpty()) return;
    const std::vector<xcb_rectangle_t> clip = rectanglesOf(drawn);
    // The clip stays on the target picture and bounds both steps below, so the copy can name the
    // full bounds and still touch only the drawn area.
    xcb_render_set_picture_clip_rectangles(c, target_, 0, 0, static_cast<std::uint32_t>(clip.size()), clip.data());
    // Source replaces what was there. Starting from fresh pixels keeps repeated draws of an area
    // from growing darker each time.
    xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, source_, XCB_NONE, target_, 0, 0, 0, 0, 0, 0,
                         static_cast<std::uint16_t>(bounds_.width()), static_cast<std::uint16_t>(bounds_.height()));
    // The same 8-bit opacity the painter's fill uses, so both darken alike.
    const auto alpha = static_cast<std::uint16_t>(QColor::fromRgbF(0, 0, 0, float(dim)).alpha() * 257);
    // Multiplying by 257 stretches 8 bits over the full 16-bit range: 255 becomes 65535 and 128
    // becomes 32896. Black laid over at 32896 takes a channel of 200 to about 100. An empty bright
    // rectangle shades the whole area; one that covers the area leaves nothing to fill.
    const std::vector<xcb_rectangle_t> shaded = rectanglesOf(drawn.subtracted(bright));
    if (!shaded.empty())
        xcb_render_fill_rectangles(c, XCB_RENDER_PICT_OP_OVER, target_, {0, 0, 0, alpha},
                                   static_cast<std::uint32_t>(shaded.size()), shaded.data());
    xcb_flush(c);
}
