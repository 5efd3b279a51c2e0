#include "Models/Capture/ScrollPanelKeys.h"
#include "Models/Capture/ScrollPanelLayout.h"

#include <gtest/gtest.h>

namespace {

const QRectF visible(0, 30, 1440, 870);  // y down: a 30-point bar at the top

}  // namespace

TEST(ScrollPanelLayoutTest, FirstPlaceIsWhereThePanelCoversLeastOfTheSelection) {
    const struct {
        const char* name;
        QRectF selection;
        QRectF expected;
    } cases[] = {
        {"right of a middle selection", QRectF(400, 200, 400, 300), QRectF(806, 260, 300, 180)},
        {"near the right edge: left", QRectF(1200, 200, 200, 300), QRectF(894, 260, 300, 180)},
        {"full width, short: above it", QRectF(0, 400, 1440, 300), QRectF(570, 214, 300, 180)},
        {"full width at the top: below it", QRectF(0, 30, 1440, 300), QRectF(570, 336, 300, 180)},
        // Every place overlaps by the whole panel: the right one, clamped to the visible corner.
        {"whole visible frame", visible, QRectF(1140, 375, 300, 180)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScrollPanelLayout::initialFrame(QSizeF(300, 180), c.selection, visible), c.expected);
    }
}

// A panel dragged or grown over a region read from the screen goes out of it the shortest way that
// frees the region; when nothing can, it covers as little as it can.
TEST(ScrollPanelLayoutTest, APanelOverTheRegionMovesOutTheShortestWay) {
    const struct {
        const char* name;
        QRectF area;
        QPointF at;
        QRectF expected;
    } cases[] = {
        {"clear of it: unmoved", QRectF(400, 200, 400, 300), QPointF(900, 300), QRectF(900, 300, 300, 180)},
        {"over its right part: to the right", QRectF(400, 200, 400, 300), QPointF(700, 250),
         QRectF(806, 250, 300, 180)},
        {"over its top edge: above it", QRectF(400, 400, 400, 300), QPointF(450, 380), QRectF(450, 214, 300, 180)},
        {"no room right: below, in the screen", QRectF(1200, 200, 240, 300), QPointF(1250, 250),
         QRectF(1140, 506, 300, 180)},
        {"the whole screen: the least move", visible, QPointF(500, 300), QRectF(500, 30, 300, 180)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScrollPanelLayout::outside(QRectF(c.at, QSizeF(300, 180)), c.area, visible), c.expected);
    }
}

TEST(ScrollPanelLayoutTest, APanelTallerThanTheScreenSitsOnItsBottomEdge) {
    const QRectF frame = ScrollPanelLayout::initialFrame(QSizeF(300, 1000), QRectF(400, 200, 400, 300), visible);
    EXPECT_EQ(frame, QRectF(806, -100, 300, 1000));  // bottom at 900, the visible bottom
}

TEST(ScrollPanelLayoutTest, GrowingKeepsTheBottomEdgeUntilTheTopReachesTheScreenTop) {
    const QRectF start(806, 600, 300, 180);  // bottom at 780
    EXPECT_EQ(ScrollPanelLayout::resizedFrame(start, QSizeF(300, 400), visible), QRectF(806, 380, 300, 400));
    // Taller than the room above: the top stops at the visible top, the bottom moves down.
    EXPECT_EQ(ScrollPanelLayout::resizedFrame(start, QSizeF(300, 800), visible), QRectF(806, 30, 300, 800));
}

TEST(ScrollPanelLayoutTest, PanelAndPreviewSizes) {
    // 300 wide: a 600-wide region of 2000 rows scales to 1000, capped at 3/4 of 870.
    EXPECT_EQ(ScrollPanelLayout::panelSize(visible, 2000, 600), QSizeF(300, 652));
    EXPECT_EQ(ScrollPanelLayout::panelSize(visible, 301, 600), QSizeF(300, 151 + 38));
    EXPECT_EQ(ScrollPanelLayout::panelSize(QRectF(0, 0, 200, 400), 0, 0), QSizeF(200, 38));
    EXPECT_EQ(ScrollPanelLayout::previewPixelSize(2, visible), QSizeF(600, 1305));
}

TEST(ScrollPanelKeysTest, OnlyPlainKeysAndCtrlAloneAreCommands) {
    using Action = ScrollPanelAction;
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        int key;
        std::optional<Action> expected;
    } cases[] = {
        {"Ctrl+C", Qt::ControlModifier, Qt::Key_C, Action::copy},
        {"Ctrl+W", Qt::ControlModifier, Qt::Key_W, Action::close},
        {"C", Qt::NoModifier, Qt::Key_C, Action::resume},
        {"Return", Qt::NoModifier, Qt::Key_Return, Action::edit},
        {"keypad Enter", Qt::KeypadModifier, Qt::Key_Enter, Action::edit},
        {"Escape", Qt::NoModifier, Qt::Key_Escape, Action::escape},
        {"Ctrl+Shift+C", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C, std::nullopt},
        {"Alt+C", Qt::AltModifier, Qt::Key_C, std::nullopt},
        {"Super+W", Qt::MetaModifier, Qt::Key_W, std::nullopt},
        {"Ctrl+Escape", Qt::ControlModifier, Qt::Key_Escape, std::nullopt},
        {"Ctrl+X", Qt::ControlModifier, Qt::Key_X, std::nullopt},
        {"X", Qt::NoModifier, Qt::Key_X, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScrollPanelKeys::action(c.modifiers, c.key), c.expected);
    }
}
