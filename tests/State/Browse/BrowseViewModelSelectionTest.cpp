/*
 * Drives the browse view model through clicks, toggles, marquee, keyboard ranges and picks, then
 * compares the selected URL set with focus, anchor, multi-select flag and toast. Each test opens
 * its own folder of pictures and turns row numbers into items through at() and urls(). Steps
 * inside a test share one view model, so an expectation depends on the calls before it, and a step
 * can't be moved or dropped alone.
 */
#include "State/Browse/BrowseTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Six pictures a…f in a grid.
struct Grid : BrowseHarness {
    Grid() {
        pictures(6);
        open();
    }
    // Unchecked: index must be 0 to 5. Row 0 is a.png and row 5 is f.png.
    const BrowseFileItem& at(int index) const { return vm->filteredItems()[std::size_t(index)]; }
    QSet<QUrl> urls(std::initializer_list<int> indices) const {
        QSet<QUrl> set;
        for (const int i : indices) set.insert(at(i).url);
        return set;
    }
};

}  // namespace

TEST(BrowseViewModelSelectionTest, RangeMeasuresFromTheAnchor) {
    Grid g;
    g.vm->selectItem(g.at(2), false, false);
    g.vm->selectItem(g.at(5), true, false);
    EXPECT_EQ(g.vm->selectedURLs(), g.urls({2, 3, 4, 5}));
    EXPECT_EQ(g.focusedName(), "f.png");
    EXPECT_TRUE(g.vm->isGridMultiSelectActive());
    // The anchor is still row 2, so the range now runs backwards and replaces rows 3 to 5 instead
    // of adding to them.
    g.vm->selectItem(g.at(0), true, false);
    EXPECT_EQ(g.vm->selectedURLs(), g.urls({0, 1, 2}));
    g.vm->selectItem(g.at(2), true, false);  // a range of one
    EXPECT_EQ(g.vm->selectedURLs(), g.urls({2}));
    EXPECT_FALSE(g.vm->isGridMultiSelectActive());

    // Without a usable anchor an extended click is a single click.
    g.vm->setSelectionAnchorURL(g.url("gone.png"));
    g.vm->selectItem(g.at(4), true, false);
    EXPECT_EQ(g.vm->selectedURLs(), g.urls({4}));
    // The fallback click also makes its own file the new anchor.
    EXPECT_EQ(g.vm->selectionAnchorURL(), g.at(4).url);
}

TEST(BrowseViewModelSelectionTest, TogglesAndCheckBoxes) {
    Grid g;
    g.vm->selectItem(g.at(1), false, false);
    g.vm->selectItem(g.at(4), false, true);
    g.vm->selectItem(g.at(3), false, true);
    EXPECT_EQ(g.vm->selectedURLs(), g.urls({1, 3, 4}));
    // Unselecting the focused file moves the focus to the first remaining selected file in order.
    g.vm->selectItem(g.at(3), false, true);
    EXPECT_EQ(g.focusedName(), "b.png");
    g.vm->selectItem(g.at(1), false, true);
    g.vm->selectItem(g.at(4), false, true);
    EXPECT_TRUE(g.vm->selectedURLs().isEmpty());
    EXPECT_FALSE(g.vm->focusedURL());  // the toggle leaves no focus
    EXPECT_FALSE(g.vm->isGridMultiSelectActive());

    g.vm->toggleCheckboxSelection(g.at(2));
    EXPECT_TRUE(g.vm->isGridMultiSelectActive());  // one checked file keeps the check boxes
    g.vm->toggleCheckboxSelection(g.at(2));
    EXPECT_EQ(g.focusedName(), "c.png");  // the check box keeps the focus
    EXPECT_FALSE(g.vm->isGridMultiSelectActive());
}

TEST(BrowseViewModelSelectionTest, Marquee) {
    Grid g;
    g.vm->selectItem(g.at(0), false, false);
    // Without the additive flag the hits replace row 0; focus and anchor go to d.png, the first
    // hit in list order.
    g.vm->applyMarqueeSelection(g.urls({3, 5}), false, {});
    EXPECT_EQ(g.vm->selectedURLs(), g.urls({3, 5}));
    EXPECT_EQ(g.focusedName(), "d.png");
    EXPECT_EQ(g.vm->selectionAnchorURL(), g.at(3).url);
    // Additive with no hits: the base set passed last is kept, and so is the focus.
    g.vm->applyMarqueeSelection({}, true, g.urls({3, 5}));
    EXPECT_EQ(g.vm->selectedURLs(), g.urls({3, 5}));
    EXPECT_EQ(g.focusedName(), "d.png");
    // Not additive: the base set is ignored, so an empty marquee clears selection and focus.
    g.vm->applyMarqueeSelection({}, false, g.urls({3, 5}));
    EXPECT_TRUE(g.vm->selectedURLs().isEmpty());
    EXPECT_FALSE(g.vm->focusedURL());
}

TEST(BrowseViewModelSelectionTest, KeyboardRangeClampsAtTheEnds) {
    Grid g;
    g.vm->clearSelection();
    g.vm->setFocusedURL(std::nullopt);
    // With no focus to start from, the range is anchored at row 0 and reaches 0 + 2.
    g.vm->extendSelectionByOffset(2);
    EXPECT_EQ(g.vm->selectionAnchorURL(), g.at(0).url);
    EXPECT_EQ(g.vm->selectedURLs(), g.urls({0, 1, 2}));
    // The target is clamped to row 5; the anchor stays at row 0, hence all six.
    g.vm->extendSelectionByOffset(99);
    EXPECT_EQ(g.focusedName(), "f.png");
    EXPECT_EQ(g.vm->selectedURLs().size(), 6);
}

TEST(BrowseViewModelSelectionTest, GridPicksWithTheirToasts) {
    Grid g;
    g.vm->setFocusedURL(g.at(0).url);
    // The rows form one sequence: each count builds on the picks before it, 1, 2, 1, 0.
    // Multi-select stays on with a single pick left and ends at zero.
    const struct {
        int focus;
        const char* toast;
        int selected;
        bool multi;
    } steps[] = {
        {0, "Selected “a.png” (1 in all · HJKL/arrow keys to keep picking)", 1, true},
        {1, "Selected “b.png” (2 in all)", 2, true},
        {1, "Deselected “b.png” (1 left)", 1, true},
        {0, "Deselected “a.png” (0 left)", 0, false},
    };
    for (const auto& step : steps) {
        g.vm->setFocusedURL(g.at(step.focus).url);
        g.vm->togglePickFocusedItem();
        EXPECT_EQ(g.vm->toastMessage(), QString::fromUtf8(step.toast));
        EXPECT_EQ(g.vm->selectedURLs().size(), step.selected);
        EXPECT_EQ(g.vm->isGridMultiSelectActive(), step.multi);
    }
}

TEST(BrowseViewModelSelectionTest, ViewerPicks) {
    Grid g;
    g.vm->enterViewer(g.at(1));
    g.vm->togglePickFocusedItem();
    EXPECT_EQ(g.vm->toastMessage(), "Picked “b.png” (1 in all)");
    EXPECT_TRUE(g.vm->isFocusedItemPicked());
    g.vm->togglePickFocusedItem();
    EXPECT_EQ(g.vm->toastMessage(), "Unpicked “b.png” (0 left)");
    // Taking back the last pick leaves an explicit empty set, which differs from never having
    // picked.
    EXPECT_TRUE(g.vm->hasExplicitViewerPicks());
    EXPECT_FALSE(g.vm->isFocusedItemPicked());
    g.vm->navigateByOffset(1, false);
    EXPECT_TRUE(g.vm->selectedURLs().isEmpty());  // navigation leaves the picks alone
}

TEST(BrowseViewModelSelectionTest, DerivedListsAndSelectAll) {
    Grid g;
    g.vm->selectItem(g.at(4), false, false);
    g.vm->selectItem(g.at(1), false, true);
    EXPECT_EQ(g.vm->orderedSelectedItems().front().name, "b.png");  // list order, not pick order
    g.vm->clearSelection();
    // An empty selection falls back to the focused file. The size is asserted first because
    // front() on an empty list is undefined.
    ASSERT_EQ(g.vm->orderedSelectedItems().size(), 1u);
    EXPECT_EQ(g.vm->orderedSelectedItems().front().name, g.focusedName());

    g.vm->setSubsetURLs(QList<QUrl>{g.url("gone1.png"), g.url("gone2.png")});
    EXPECT_EQ(g.vm->activeViewerItems().size(), 6u);  // nothing of the subset listed: the whole list

    BrowseHarness one;
    one.pictures(1);
    one.open();
    // Selecting all of a one-file folder doesn't turn multi-select on.
    one.vm->selectAll();
    EXPECT_EQ(one.vm->selectedURLs().size(), 1);
    EXPECT_FALSE(one.vm->isGridMultiSelectActive());
}
