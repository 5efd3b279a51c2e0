#include "Platform/X11/X11ScreenSource.h"
#include "Platform/X11/XcbConnection.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// A round trip: the server has carried out every request sent so far.
void sync(XcbConnection& x) { std::free(xcb_get_input_focus_reply(x.raw(), xcb_get_input_focus(x.raw()), nullptr)); }

// Every pixel of `image` equal to its first one.
bool uniform(const QImage& image) {
    const auto* first = reinterpret_cast<const std::uint32_t*>(image.constScanLine(0));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != *first) return false;
        }
    }
    return true;
}

}  // namespace

// Another program fills a tall window with one colour and then the other, each fill one request,
// as fast as the server takes them. Every picture of the window shows one fill whole: never the
// upper rows of one and the lower rows of the next.
TEST(X11FrameGrabberXTest, APictureShowsOneMomentWhileAnotherProgramDraws) {
    const auto painter = XcbConnection::open();
    ASSERT_TRUE(painter);
    xcb_connection_t* c = painter->raw();
    const QRect area(0, 0, 1200, 960);
    const std::uint32_t window = xcb_generate_id(c);
    const std::uint32_t attributes[] = {0u, 1u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, painter->root(), 0, 0, std::uint16_t(area.width()),
                      std::uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, attributes);
    xcb_map_window(c, window);
    const std::uint32_t colours[] = {0xd02020u, 0x2040e0u};
    std::uint32_t gcs[2];
    for (int i = 0; i < 2; ++i) {
        gcs[i] = xcb_generate_id(c);
        xcb_create_gc(c, gcs[i], window, XCB_GC_FOREGROUND, &colours[i]);
    }
    sync(*painter);

    const auto source = X11ScreenSource::open();
    ASSERT_TRUE(source);
    // Bands of rows are where two moments could meet: this server shares memory with us.
    ASSERT_TRUE(source->usesSharedMemory());

    std::atomic<bool> stop = false;
    std::atomic<int> fills = 0;
    std::thread drawing([&] {
        const xcb_rectangle_t whole{0, 0, std::uint16_t(area.width()), std::uint16_t(area.height())};
        for (int i = 0; !stop; ++i) {
            xcb_poly_fill_rectangle(c, window, gcs[i % 2], 1, &whole);
            // Kept a few requests ahead of the server, never far.
            if (i % 4 == 3) sync(*painter);
            ++fills;
        }
        sync(*painter);
    });

    int torn = 0;
    int pictures = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pictures < 600 && std::chrono::steady_clock::now() < deadline) {
        const auto picture = source->grab(area, false);
        ASSERT_TRUE(picture.has_value());
        ++pictures;
        if (!uniform(*picture)) ++torn;
    }
    stop = true;
    drawing.join();
    EXPECT_GT(fills.load(), pictures);  // the window changed while it was being read
    EXPECT_EQ(torn, 0) << "of " << pictures;

    xcb_destroy_window(c, window);
    sync(*painter);
}

namespace {

// A window of one pixel value, bypassing any window manager, drawn by the server itself.
std::uint32_t solidWindow(XcbConnection& x, const QRect& area, std::uint32_t pixel) {
    xcb_connection_t* c = x.raw();
    const std::uint32_t window = xcb_generate_id(c);
    const std::uint32_t attributes[] = {pixel, 1u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x.root(), std::int16_t(area.x()), std::int16_t(area.y()),
                      std::uint16_t(area.width()), std::uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, attributes);
    xcb_map_window(c, window);
    sync(x);
    return window;
}

}  // namespace

// A screen of 16 bits per pixel (5-6-5) is read like any other: both the RGBA picture and the one
// laid out for the screen show the windows' colours.
TEST(X11FrameGrabberXTest, ASixteenBitScreenIsReadInColour) {
    const XvfbSession server(XvfbSession::Options{.screenSize = QStringLiteral("640x480x16")});
    ASSERT_TRUE(server.isRunning());
    const auto painter = XcbConnection::open();
    ASSERT_TRUE(painter);
    ASSERT_EQ(painter->screen()->root_depth, 16);
    struct Patch {
        QRect area;
        std::uint32_t pixel;  // 5-6-5
        QColor colour;
    };
    const Patch patches[] = {
        {QRect(10, 20, 100, 60), 0xf800, QColor(255, 0, 0)},
        {QRect(120, 20, 100, 60), 0x07e0, QColor(0, 255, 0)},
        {QRect(230, 20, 100, 60), (16u << 11) | (32u << 5) | 8u, QColor(132, 130, 66)},
    };
    for (const Patch& patch : patches) solidWindow(*painter, patch.area, patch.pixel);

    const auto source = X11ScreenSource::open();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->access(), ScreenSource::Access::readable);
    const QRect area(0, 0, 400, 100);
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "rgba");
        const auto picture = native ? source->grabNative(area, false) : source->grab(area, false);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->format(), native ? QImage::Format_RGB32 : QImage::Format_RGBA8888_Premultiplied);
        for (const Patch& patch : patches) {
            EXPECT_EQ(picture->pixelColor(patch.area.center()), patch.colour) << patch.area.x();
            EXPECT_EQ(picture->pixelColor(patch.area.topLeft()), patch.colour) << patch.area.x();
        }
    }
}

// A colour-mapped 8-bit screen holds palette indices: it is named, not blamed on access.
TEST(X11FrameGrabberXTest, AColourMappedScreenIsNamedAsUnsupported) {
    const XvfbSession server(XvfbSession::Options{.screenSize = QStringLiteral("640x480x8")});
    ASSERT_TRUE(server.isRunning());
    const auto source = X11ScreenSource::open();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->access(), ScreenSource::Access::unsupportedPixels);
    EXPECT_EQ(source->pixelFormat(), QStringLiteral("8-bit PseudoColor"));
    EXPECT_FALSE(source->grab(QRect(0, 0, 10, 10), false).has_value());
}
