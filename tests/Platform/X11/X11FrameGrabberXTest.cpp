#include "Platform/X11/X11ScreenSource.h"
#include "Platform/X11/XcbConnection.h"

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
