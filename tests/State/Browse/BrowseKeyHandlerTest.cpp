/*
 * Feeds key presses to BrowseKeyHandler::handleKeyDown over a real BrowseViewModel and checks what
 * each press changed. Every test builds a KeyFixture with twelve items set straight into the
 * model, so no folder is listed. press() wraps the model and some counting callbacks in a Context
 * and returns whether the handler consumed the key. The tests go from Escape, through a focused
 * text field and the grid, to the viewer and full screen, since the same key means different
 * things in each.
 */
#include "State/Browse/BrowseKeyHandler.h"

#include "State/Browse/BrowseViewModel.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeTextRecognizer.h"
#include "support/fakes/ManualTimerSource.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

namespace K = ShortcutKeyCodes;

// The environment keeps plain pointers to the three fakes. They are declared before vm, so they
// are destroyed after it.
struct KeyFixture {
    FakeClipboard clipboard;
    FakeTextRecognizer recognizer;
    ManualTimerSource timers;
    std::unique_ptr<BrowseViewModel> vm;
    BrowseItems items;
    int hidden = 0;
    int edited = 0;
    int endedEditing = 0;
    bool textFocused = false;

    KeyFixture() {
        BrowseEnvironment environment;
        environment.clipboard = &clipboard;
        environment.recognizer = &recognizer;
        environment.timers = &timers;
        environment.revealInFileManager = [](const QList<QUrl>&) {};
        vm = std::make_unique<BrowseViewModel>(std::move(environment));
        const QDateTime date(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
        // With the five columns set below, the rows are items 0–4, 5–9 and 10–11, so one row down
        // from item 0 is item 5.
        for (int i = 0; i < 12; ++i) {
            items.push_back(BrowseFileItem::make(QUrl::fromLocalFile(QStringLiteral("/p/%1.png").arg(i)), std::nullopt,
                                                 std::nullopt, 10, date, date));
        }
        vm->setCurrentDirectoryURL(QUrl::fromLocalFile(QStringLiteral("/p")));
        vm->setAllItems(items);
        vm->setFilteredItems(items);
        vm->setFocusedURL(items[0].url);
        vm->setGridColumnCount(5);
    }

    // The context is built anew for each press, so a test can change textFocused between two
    // presses.
    bool press(std::optional<std::uint32_t> code, const QString& chars, ShortcutModifiers flags = {}) {
        BrowseKeyHandler::Context context{*vm};
        context.textFieldFocused = textFocused;
        context.endTextEditing = [this] { ++endedEditing; };
        context.sendToEditor = [this] { ++edited; };
        context.hideMainWindow = [this] { ++hidden; };
        return BrowseKeyHandler::handleKeyDown({code, chars, flags, false}, context);
    }
    bool escape() { return press(K::escape, QStringLiteral("\x1b")); }
    // With no focus this gives -1, which matches no expected index, so a lost focus shows up as a
    // failed comparison.
    int focusIndex() const { return vm->focusedIndex().value_or(-1); }
};

ShortcutModifiers shift() {
    ShortcutModifiers flags;
    flags.shift = true;
    return flags;
}

ShortcutModifiers command() {
    ShortcutModifiers flags;
    flags.command = true;
    return flags;
}

}  // namespace

// Four states are switched on together, and each press must undo just one: slideshow, selection
// rectangle, info card, then full screen. After that come the viewer, the card in the grid and the
// search text.
TEST(BrowseKeyHandlerTest, EscapeWalksBackOneLevelAPress) {
    KeyFixture f;
    f.vm->enterViewer();
    f.vm->enterFullscreen();
    ASSERT_TRUE(f.vm->isFullscreenPresented());
    f.vm->setIsSlideshowPlaying(true);
    f.vm->setViewerSelectionRect(QRectF(0.1, 0.1, 0.2, 0.2));
    f.vm->setIsShowingInfoHUD(true);
    EXPECT_TRUE(f.escape());
    EXPECT_FALSE(f.vm->isSlideshowPlaying());
    f.escape();
    EXPECT_FALSE(f.vm->viewerSelectionRect());
    f.escape();
    EXPECT_FALSE(f.vm->isShowingInfoHUD());
    EXPECT_TRUE(f.vm->isFullscreenPresented());
    f.escape();
    EXPECT_FALSE(f.vm->isFullscreenPresented());
    EXPECT_EQ(f.vm->displayMode(), BrowseDisplayMode::viewer);
    f.vm->setIsShowingInfoHUD(true);
    f.escape();  // the viewer goes back to the grid at once, the card stays
    EXPECT_EQ(f.vm->displayMode(), BrowseDisplayMode::grid);
    EXPECT_TRUE(f.vm->isShowingInfoHUD());
    f.escape();
    EXPECT_FALSE(f.vm->isShowingInfoHUD());
    // The search text is the last thing Escape clears. The window hides on the press after that,
    // when nothing is left to undo, so hidden must still be 0 here.
    f.vm->setSearchQuery(QStringLiteral("zz"));
    f.escape();
    EXPECT_EQ(f.vm->searchQuery(), QString());
    EXPECT_EQ(f.hidden, 0);
    f.escape();
    EXPECT_EQ(f.hidden, 1);
}

// In a focused field one Escape both clears the query and ends editing, and Return ends editing as
// well. The counter is cumulative, hence 1 and then 2.
TEST(BrowseKeyHandlerTest, TextFieldKeepsItsKeys) {
    KeyFixture f;
    f.textFocused = true;
    f.vm->setSearchQuery(QStringLiteral("abc"));
    EXPECT_TRUE(f.escape());
    EXPECT_EQ(f.vm->searchQuery(), QString());
    EXPECT_EQ(f.endedEditing, 1);
    EXPECT_TRUE(f.press(K::returnKey, QStringLiteral("\r")));
    EXPECT_EQ(f.endedEditing, 2);
    // False hands the key back to the field for cursor movement or typing. The focus staying on
    // item 0 shows that the grid did not act on it too.
    EXPECT_FALSE(f.press(K::right, QString()));
    EXPECT_FALSE(f.press(K::k, QStringLiteral("k")));
    EXPECT_EQ(f.focusIndex(), 0);
}

TEST(BrowseKeyHandlerTest, GridMovesByRowsAndPassesViewerKeys) {
    struct Case {
        std::optional<std::uint32_t> code;
        QString chars;
        ShortcutModifiers flags;
        bool consumed;
        int focus;
        // Compared only when above 1, so the 0 and 1 entries in the table are not asserted.
        int selected;
    };
    const Case cases[] = {
        {K::down, QString(), {}, true, 5, 1},
        {K::j, QStringLiteral("j"), {}, true, 5, 1},
        {K::right, QString(), {}, true, 1, 1},
        {K::l, QStringLiteral("l"), {}, true, 1, 1},
        {K::down, QString(), shift(), true, 5, 6},
        {K::left, QString(), {}, true, 0, 1},  // never wraps
        {K::a, QStringLiteral("a"), {}, false, 0, 0},
        {K::d, QStringLiteral("d"), {}, false, 0, 0},
        {std::nullopt, QStringLiteral("v"), {}, false, 0, 0},
        {std::nullopt, QStringLiteral("["), {}, false, 0, 0},
        {std::nullopt, QStringLiteral("z"), {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        KeyFixture f;
        // Puts the focus on item 0 and then empties the selection. Shift+Down must still select
        // six items, the count from item 0 to item 5.
        f.vm->selectItem(f.items[0], false, false);
        f.vm->clearSelection();
        EXPECT_EQ(f.press(c.code, c.chars, c.flags), c.consumed) << c.chars.toStdString() << c.code.value_or(0);
        EXPECT_EQ(f.focusIndex(), c.focus) << c.chars.toStdString() << c.code.value_or(0);
        // Shift+↓ extends the selection by a row.
        if (c.selected > 1) EXPECT_EQ(f.vm->selectedURLs().size(), qsizetype(c.selected)) << c.code.value_or(0);
    }
    KeyFixture one;
    // A column count of zero moves like a single column: Down goes from item 0 to item 1 and does
    // not stay put.
    one.vm->setGridColumnCount(0);
    one.press(K::down, QString());
    EXPECT_EQ(one.focusIndex(), 1);
}

// In the viewer Down steps to the next picture, not by a row, so it goes from 3 to 4. A goes back
// to 3 and D forward to 4, while the grid passes both keys on.
TEST(BrowseKeyHandlerTest, ViewerKeysAndFullScreenSwallows) {
    KeyFixture f;
    f.vm->enterViewer(f.items[3]);
    f.press(K::down, QString());
    EXPECT_EQ(f.focusIndex(), 4);
    f.press(K::a, QStringLiteral("a"));
    EXPECT_EQ(f.focusIndex(), 3);
    f.press(K::d, QStringLiteral("d"));
    EXPECT_EQ(f.focusIndex(), 4);
    // One turn backwards from 0 wraps to 3, as quarter turns are counted from 0 to 3.
    EXPECT_TRUE(f.press(std::nullopt, QStringLiteral("r"), shift()));
    EXPECT_EQ(f.vm->viewerQuarterTurns(), 3);
    EXPECT_TRUE(f.press(std::nullopt, QStringLiteral("v")));
    EXPECT_EQ(f.vm->viewerInteractionMode(), BrowseViewerInteractionMode::panDrag);
    EXPECT_TRUE(f.press(std::nullopt, QStringLiteral("e")));
    EXPECT_EQ(f.edited, 1);

    // A selection rectangle takes the arrows and A S D W.
    f.vm->setViewerInteractionMode(BrowseViewerInteractionMode::marqueeSelection);
    f.vm->setViewerSelectionRect(QRectF(0.25, 0.25, 0.25, 0.25));
    // The arrow counts as consumed but the picture stays at 4, because the key goes to the
    // rectangle and not to navigation.
    EXPECT_TRUE(f.press(K::right, QString()));
    EXPECT_EQ(f.focusIndex(), 4);

    f.press(K::returnKey, QStringLiteral("\r"));
    ASSERT_TRUE(f.vm->isFullscreenPresented());
    const bool sidebar = f.vm->isSidebarVisible();
    // Full screen consumes S and Command+Up without acting on them: the sidebar flag and the
    // folder must be the same afterwards. Command+A is passed on, so swallowing does not cover
    // every combination.
    EXPECT_TRUE(f.press(std::nullopt, QStringLiteral("s")));
    EXPECT_EQ(f.vm->isSidebarVisible(), sidebar);
    EXPECT_TRUE(f.press(K::up, QString(), command()));
    EXPECT_EQ(f.vm->currentDirectoryURL(), QUrl::fromLocalFile(QStringLiteral("/p")));
    EXPECT_FALSE(f.press(K::a, QStringLiteral("a"), command()));
    // Return works as a switch: it opened full screen above and closes it here.
    f.press(K::returnKey, QStringLiteral("\r"));
    EXPECT_FALSE(f.vm->isFullscreenPresented());
}
