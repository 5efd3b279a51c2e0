/*
 * Checks how a run of clicks on one tile is split into single and double clicks. Each case feeds
 * timed clicks to a fresh tracker, which remembers earlier clicks, and compares the outcome of
 * every one.
 */
#include "Models/Browse/BrowseTileClickTracker.h"

#include <gtest/gtest.h>

namespace {

using Outcome = BrowseTileClickTracker::Outcome;

struct Click {
    double at;
    bool shift;
    bool command;
    bool focused;  // as the tile is when this click arrives
    Outcome expected;
};

TEST(BrowseTileClickTrackerTest, PairsOfPlainClicksOnAFocusedTile) {
    struct Case {
        const char* name;
        std::vector<Click> clicks;
    };
    // The second click doubles only if it comes soon enough, without shift or command, and on a
    // focused tile. In the last case the click at 10.4 is just 0.2 s after 10.2, but that one
    // already completed a pair, so 10.4 starts a new pair that 10.6 completes.
    const Case cases[] = {
        {"0.30 s apart",
         {{10, false, false, false, Outcome::singleClick}, {10.3, false, false, true, Outcome::doubleClick}}},
        {"0.40 s apart",
         {{10, false, false, false, Outcome::singleClick}, {10.4, false, false, true, Outcome::singleClick}}},
        {"shift never doubles",
         {{10, false, false, false, Outcome::singleClick}, {10.1, true, false, true, Outcome::singleClick}}},
        {"command never doubles",
         {{10, false, false, false, Outcome::singleClick}, {10.1, false, true, true, Outcome::singleClick}}},
        {"unfocused second click",
         {{10, false, false, false, Outcome::singleClick}, {10.1, false, false, false, Outcome::singleClick}}},
        {"third click starts anew",
         {{10, false, false, false, Outcome::singleClick},
          {10.2, false, false, true, Outcome::doubleClick},
          {10.4, false, false, true, Outcome::singleClick},
          {10.6, false, false, true, Outcome::doubleClick}}},
    };
    for (const Case& c : cases) {
        BrowseTileClickTracker tracker;
        for (const Click& click : c.clicks) {
            EXPECT_EQ(tracker.click(click.at, click.shift, click.command, click.focused), click.expected) << c.name;
        }
    }
}

}  // namespace
