/*
 * Checks how a key press changes a selection: forKey turns the key into a direction and a mode,
 * stepPixels gives the distance in pixels, and apply uses both on a rectangle held as fractions of
 * the canvas. The tests call the three separately, so each table supplies its inputs by hand. Y
 * grows downwards, so up is -1.
 */
#include "Models/SelectionNudge.h"

#include <gtest/gtest.h>

namespace K = ShortcutKeyCodes;
using enum BrowseSelectionAdjustMode;

TEST(SelectionNudgeTest, KeysGiveDirectionAndMode) {
    struct Case {
        std::uint32_t key;
        bool control;
        std::optional<SelectionNudge> expected;
    };
    // H, J, K and L move the selection like the arrow keys. A, D, W and S move one corner, and
    // Control switches that corner from bottom right to top left.
    const Case cases[]{
        {K::left, false, SelectionNudge{-1, 0, translate}},
        {K::h, false, SelectionNudge{-1, 0, translate}},
        {K::right, false, SelectionNudge{1, 0, translate}},
        {K::l, false, SelectionNudge{1, 0, translate}},
        {K::up, false, SelectionNudge{0, -1, translate}},
        {K::k, false, SelectionNudge{0, -1, translate}},
        {K::down, false, SelectionNudge{0, 1, translate}},
        {K::j, false, SelectionNudge{0, 1, translate}},
        {K::a, false, SelectionNudge{-1, 0, resizeBottomRight}},
        {K::d, false, SelectionNudge{1, 0, resizeBottomRight}},
        {K::w, false, SelectionNudge{0, -1, resizeBottomRight}},
        {K::s, false, SelectionNudge{0, 1, resizeBottomRight}},
        {K::a, true, SelectionNudge{-1, 0, resizeTopLeft}},
        {K::d, true, SelectionNudge{1, 0, resizeTopLeft}},
        {K::w, true, SelectionNudge{0, -1, resizeTopLeft}},
        {K::s, true, SelectionNudge{0, 1, resizeTopLeft}},
        // Moving keys with Control held, and other keys, are no nudge.
        {K::left, true, std::nullopt},
        {K::j, true, std::nullopt},
        {K::t, false, std::nullopt},
        {K::home, false, std::nullopt},
        {K::end, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectionNudges::forKey(c.key, c.control), c.expected) << c.key << " control " << c.control;
    }
}

TEST(SelectionNudgeTest, StepFollowsZoomAndModifiers) {
    struct Case {
        ShortcutModifiers flags;
        double zoom;
        int expected;
    };
    const ShortcutModifiers none;
    const ShortcutModifiers shift{.shift = true};
    const ShortcutModifiers option{.option = true};
    const ShortcutModifiers both{.shift = true, .option = true};
    // Without modifiers the step follows 1 / zoom, rounded and kept from 1 to 10: zoom 0.25 gives
    // 4, zoom 3 gives 1, and zoom 0.05 gives 10 instead of 20. Shift multiplies the limited step
    // by ten, so 0.05 gives 100. Option gives 1 and wins over Shift.
    const Case cases[]{
        {none, 1, 1},     {shift, 1, 10},     {none, 0.25, 4},   {shift, 0.25, 40},
        {none, 3, 1},     {shift, 3, 10},     {option, 0.25, 1}, {both, 0.05, 1},
        {none, 0.05, 10}, {shift, 0.05, 100}, {none, 0, 10},     {none, 0.4, 3},  // 2.5 rounds away from zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectionNudges::stepPixels(c.flags, c.zoom), c.expected) << c.zoom;
    }
}

TEST(SelectionNudgeTest, ApplyMovesAndResizesInsideTheBounds) {
    const QSizeF bounds(200, 100);
    // Turns pixels into fractions of the 200 x 100 canvas, so x = 10 becomes 0.05 and y = 10
    // becomes 0.1.
    const auto norm = [&](QRectF r) { return QRectF(r.x() / 200, r.y() / 100, r.width() / 200, r.height() / 100); };
    struct Case {
        QRectF pixels;
        SelectionNudge nudge;
        int step;
        QRectF expected;
    };
    // A resize keeps the opposite corner in place. In the last case the bottom edge stays at 50,
    // so the top stops at 44 and leaves a height of 6. In the case before it the left edge stops
    // at 0 after 10 of the 40 pixels, and the width grows from 50 to 60.
    const Case cases[]{
        {{10, 10, 50, 40}, {1, 0, translate}, 10, {20, 10, 50, 40}},
        // A move stops at the border with the size unchanged.
        {{10, 10, 50, 40}, {-1, 0, translate}, 40, {0, 10, 50, 40}},
        {{10, 50, 50, 40}, {0, 1, translate}, 40, {10, 60, 50, 40}},
        {{10, 10, 50, 40}, {1, 0, resizeBottomRight}, 10, {10, 10, 60, 40}},
        // Never narrower than 6 pixels, never past the canvas.
        {{10, 10, 8, 40}, {-1, 0, resizeBottomRight}, 10, {10, 10, 6, 40}},
        {{10, 10, 50, 80}, {0, 1, resizeBottomRight}, 40, {10, 10, 50, 90}},
        {{10, 10, 50, 40}, {-1, 0, resizeTopLeft}, 40, {0, 10, 60, 40}},
        {{10, 10, 50, 40}, {0, 1, resizeTopLeft}, 100, {10, 44, 50, 6}},
    };
    for (const Case& c : cases) {
        const QRectF got = SelectionNudges::apply(norm(c.pixels), bounds, c.nudge, c.step);
        const QRectF want = norm(c.expected);
        // Fractions such as 10 / 200 have no exact binary form, so the results are compared with a
        // tolerance far below one pixel.
        EXPECT_NEAR(got.x(), want.x(), 1e-9) << c.expected.x();
        EXPECT_NEAR(got.y(), want.y(), 1e-9);
        EXPECT_NEAR(got.width(), want.width(), 1e-9);
        EXPECT_NEAR(got.height(), want.height(), 1e-9);
    }
}

TEST(SelectionNudgeTest, MinimumSideIsTheSmallerCanvasSideOnTinyCanvases) {
    // A 4-pixel-tall canvas: the minimum side is 4, not 6.
    const QRectF got =
        SelectionNudges::apply(QRectF(0, 0, 0.5, 1), QSizeF(20, 4), SelectionNudge{0, -1, resizeBottomRight}, 10);
    // The height already equals the minimum of 4 pixels, so the step of 10 upwards changes
    // nothing, and the width is not touched by a vertical nudge.
    EXPECT_DOUBLE_EQ(got.height(), 1.0);
    EXPECT_DOUBLE_EQ(got.width(), 0.5);
}
