/*
 * Runs a real BrowseGridView over a view model filled with made-up pictures, and checks it through
 * mouse events, scroll bar moves, menu actions and grabbed pixels. Most tests act on the grid and
 * then read the result from the view model, where selection, focus and display mode are kept.
 * GridFixture supplies the folder, the shown grid and a clock that moves only when a test changes
 * it. The image cache and the appearance are shared by the whole process, so the tests that change
 * them put them back at the end.
 */
#include "Views/Browse/BrowseGridView.h"

#include "Views/Browse/BrowseViewFixture.h"

#include "Engine/Browse/BrowseImageCache.h"
#include "State/ThumbnailLoader.h"
#include "Views/Common/StudioAppearance.h"
#include "Views/Common/StudioTheme.h"
#include "support/DestructiveMarks.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <semaphore>

namespace {

// The grid holds a reference to the view model in the base. Members of the derived struct are
// destroyed before the base, so the grid goes first; moving `grid` into the base above `vm` would
// reverse that.
struct GridFixture : BrowseViewFixture {
    BrowseItems items;
    std::unique_ptr<BrowseGridView> grid;
    double now = 100;

    explicit GridFixture(int count = 12, int width = 800) {
        items = showFolder(count);
        // showFolder() focuses the first picture. Clearing that lets a test put any focus it sees
        // down to its own clicks.
        vm->setFocusedURL(std::nullopt);
        grid = std::make_unique<BrowseGridView>(*vm, BrowseGridActions{});
        // The grid reads its time from `now`, so a test sets the gap between two clicks by adding
        // to it, without sleeping. The lambda keeps `this`, so the fixture must stay where it was
        // built.
        grid->uptime = [this] { return now; };
        grid->resize(width, 600);
        grid->show();
        // Lets the pending show and resize work run, so that tile rectangles are settled before a
        // test asks for them.
        QApplication::processEvents();
    }

    // In viewport coordinates, so the answer changes with scrolling, and a tile scrolled away
    // gives a point outside the viewport.
    QPoint centreOf(int index) const { return grid->tileRectInViewport(index).center().toPoint(); }
    void click(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, centreOf(index));
    }
};

// `over` seen through `top` (straight alpha), 8 bits per channel.
QColor blended(const QColor& top, const QColor& over) {
    // Each channel is a weighted mean: with alpha 0.55, a top value of 1 over 0 gives 0.55. Alpha
    // 0 gives `over`, alpha 1 gives `top`, and the result is opaque.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + over.redF() * (1 - a)),
                            float(top.greenF() * a + over.greenF() * (1 - a)),
                            float(top.blueF() * a + over.blueF() * (1 - a)));
}

// The largest difference in any one channel, alpha left out: (10, 20, 30) against (12, 20, 25)
// gives 5.
int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Relative luminance as WCAG defines it: the sRGB curve is undone for each channel, then the
// channels are weighted. The weights add up to 1, so black gives 0 and white gives 1.
double luminance(QRgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The WCAG contrast ratio. The lighter colour goes on top whatever the argument order, so the
// result runs from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A separator keeps its place as "-", so a position in this list is also the position in
// menu.actions().
QStringList entries(QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

}  // namespace

TEST(BrowseGridViewTest, ReportsItsColumnsAndLaysOutOnlyWhatIsOnScreen) {
    GridFixture f(10000, 800);
    // Measured from the viewport, not from the 800 asked for, since a scroll bar can take part of
    // the width.
    EXPECT_EQ(f.grid->gridLayout().columns, BrowseGridGeometry::columnCount(f.grid->viewport()->width(), 168));
    EXPECT_EQ(f.vm->gridColumnCount(), f.grid->gridLayout().columns);
    f.vm->setThumbnailSize(300);
    // Read straight after the size change with no events processed, so the new count must reach
    // the view model within the call. Three columns of 300 would need 900 points, more than the
    // 800 there are.
    EXPECT_EQ(f.vm->gridColumnCount(), 2);
    // 10,000 files are one widget: no child per tile.
    EXPECT_LT(f.grid->viewport()->findChildren<QWidget*>().size(), 5);
}

TEST(BrowseGridViewTest, TenThousandPicturesScrollWhileThumbnailsDecode) {
    // Starts with no permits, so a decode blocks until release(). It is declared before the
    // fixture and the guard, so it outlives both.
    std::counting_semaphore<1 << 20> gate(0);
    std::atomic<int> decodes = 0;
    GridFixture f(10000, 800);
    // Whatever happens below, the blocked decodes end before the gate goes.
    const auto open = qScopeGuard([&] {
        // 1 << 18 is 262,144 permits, far more than the 10,000 pictures. This release may come on
        // top of the one in the test body; together they make 524,288, still under the semaphore's
        // limit of 1 << 20.
        gate.release(1 << 18);
        f.grid->loader().waitForDone();
    });
    // Every decode waits for the gate: the grid must scroll and paint without waiting for one.
    f.grid->loader().decode = [&](const QUrl&, int) -> std::optional<QImage> {
        // Counted before the wait, so blocked decodes are included. Permits are released only from
        // the test's own thread, so a decode run on that thread would hang here.
        ++decodes;
        gate.acquire();
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        return image;
    };
    // Relies on tiles being laid out row by row: the first tile that starts below the viewport
    // ends the search, and tiles above it fail the intersection test. It reads the current scroll
    // position, so the same call gives the first screen now and the last screen later.
    const auto shownKeys = [&] {
        QStringList keys;
        const QRectF viewport(f.grid->viewport()->rect());
        for (int i = 0; i < int(f.items.size()); ++i) {
            const QRectF tile = f.grid->tileRectInViewport(i);
            if (tile.top() > viewport.bottom()) break;
            if (tile.intersects(viewport)) keys << f.items[size_t(i)].cacheKey();
        }
        return keys;
    };
    const QStringList firstScreen = shownKeys();
    QScrollBar* bar = f.grid->verticalScrollBar();
    // Also keeps the loop's step above zero: a maximum of 100,001 gives steps of 2,500.
    ASSERT_GT(bar->maximum(), 100000);
    for (int value = 0; value <= bar->maximum(); value += bar->maximum() / 40) {
        bar->setValue(value);
        // repaint() paints at once, where update() would let several scroll steps merge into one
        // paint.
        f.grid->viewport()->repaint();  // placeholders while nothing has decoded
    }
    // The steps may stop short of the end because of integer division: with a maximum of 100,001
    // the last one lands on 100,000.
    bar->setValue(bar->maximum());
    f.grid->viewport()->repaint();
    const QStringList lastScreen = shownKeys();
    ASSERT_FALSE(lastScreen.isEmpty());

    // Once the decodes go on, the last screen fills in: only the loads already running for the
    // first screen, the last screen's own and those of the screen above it (asked ahead) were made,
    // and the first screen's late results are dropped.
    gate.release(1 << 18);
    const auto allShown = [&] {
        f.grid->viewport()->repaint();
        return std::all_of(lastScreen.begin(), lastScreen.end(),
                           [](const QString& key) { return BrowseImageCache::shared().thumbnail(key).has_value(); });
    };
    // qWait() runs the event loop so finished loads can be delivered. On a timeout the loop just
    // ends, and the check after it reports the failure.
    const QDeadlineTimer deadline(hangFence(60000));
    while (!allShown() && !deadline.hasExpired()) QTest::qWait(20);
    EXPECT_TRUE(allShown());
    // The count is final only when no load is left running.
    f.grid->loader().waitForDone();
    // The 3 stands for the loads already running, and each of the two screens counts for at most
    // lastScreen.size(). With 12 tiles on the last screen the bound is 27, against 10,000
    // pictures.
    EXPECT_LE(decodes.load(), 3 + 2 * lastScreen.size());
    EXPECT_FALSE(BrowseImageCache::shared().thumbnail(firstScreen.front()).has_value());
    // The cache outlives this test, and other tests use pictures with the same names and dates.
    BrowseImageCache::shared().removeAll();
}

TEST(BrowseGridViewTest, ClicksDoubleClicksAndModifiers) {
    struct Case {
        const char* name;
        double gap;
        Qt::KeyboardModifiers second;
        bool viewer;
        int selected;
    };
    // The first click selects picture 2 in every case. The double-click limit lies between 0.30
    // and 0.40 s. With Ctrl the second click takes the picture out again, leaving 0 selected; with
    // Shift it stays, leaving 1. Both modifiers use a gap of 0.10 s, which would open the viewer
    // without them.
    const Case cases[] = {
        {"0.30 s: viewer", 0.30, Qt::NoModifier, true, 1},
        {"0.40 s: two single clicks", 0.40, Qt::NoModifier, false, 1},
        {"ctrl never doubles", 0.10, Qt::ControlModifier, false, 0},
        {"shift never doubles", 0.10, Qt::ShiftModifier, false, 1},
    };
    for (const Case& c : cases) {
        // A new grid for each case, so the last click of one case cannot pair with the first of
        // the next.
        GridFixture f;
        f.click(2);
        EXPECT_EQ(f.vm->focusedURL(), f.items[2].url) << c.name;
        f.now += c.gap;
        f.click(2, c.second);
        EXPECT_EQ(f.vm->displayMode() == BrowseDisplayMode::viewer, c.viewer) << c.name;
        EXPECT_EQ(f.vm->selectedURLs().size(), qsizetype(c.selected)) << c.name;
    }
}

TEST(BrowseGridViewTest, EmptySpaceClearsTheSelectionAndKeepsTheFocus) {
    GridFixture f;
    f.click(1);
    f.now += 1;
    f.click(3, Qt::ControlModifier);
    ASSERT_EQ(f.vm->selectedURLs().size(), 2);
    // The point must lie in the margin before the first tile; on a tile it would select instead of
    // clear.
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(f.vm->selectedURLs().isEmpty());
    EXPECT_EQ(f.vm->focusedURL(), f.items[3].url);
}

TEST(BrowseGridViewTest, MarqueeSelectsLiveAndAddsWithShiftTakenAtTheStart) {
    GridFixture f;
    QWidget* viewport = f.grid->viewport();
    const QPoint start(4, 4);
    // Two points below the centre of tile 1, so the rectangle from the top left margin crosses
    // tiles 0 and 1 and stays in the first row.
    const QPoint across = f.centreOf(1) + QPoint(0, 2);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(viewport, start + QPoint(3, 3));
    EXPECT_FALSE(f.grid->marqueeRect());  // under 6 points: still a click
    QTest::mouseMove(viewport, across);
    EXPECT_TRUE(f.grid->marqueeRect());
    // Checked while the button is still down: the selection follows the drag and does not wait for
    // the release.
    EXPECT_EQ(f.vm->selectedURLs(), (QSet<QUrl>{f.items[0].url, f.items[1].url}));
    QTest::mouseMove(viewport, f.centreOf(0));
    // Pulling back drops tile 1, so the selection is worked out anew from the rectangle and not
    // gathered along the way.
    EXPECT_EQ(f.vm->selectedURLs(), (QSet<QUrl>{f.items[0].url}));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, f.centreOf(0));
    EXPECT_FALSE(f.grid->marqueeRect());

    // Shift held at the start adds to the selection, whatever happens to Shift later.
    const QPoint below = f.grid->tileRectInViewport(4).topLeft().toPoint() - QPoint(4, 4);
    // Starts 4 points outside the corner of tile 4, in the gap, so that the press begins a
    // marquee. Picture 0 is still selected from the first drag.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, below);
    // Built by hand because QTest::mouseMove() takes no modifiers. A move carries no button of its
    // own; the held left button goes in the buttons argument.
    QMouseEvent move(QEvent::MouseMove, QPointF(f.centreOf(4) + QPoint(1, 1)), viewport->mapToGlobal(f.centreOf(4)),
                     Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(viewport, &move);
    // Shift is up in this move. If the grid read it from each move, picture 0 would fall out of
    // the selection.
    QMouseEvent released(QEvent::MouseMove, QPointF(f.centreOf(4) + QPoint(2, 2)), viewport->mapToGlobal(f.centreOf(4)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &released);
    EXPECT_EQ(f.vm->selectedURLs(), (QSet<QUrl>{f.items[0].url, f.items[4].url}));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, f.centreOf(4));
}

TEST(BrowseGridViewTest, TileMenuCountsAndWhatItActsOn) {
    GridFixture f;
    int combines = 0;
    // The actions are handed over at construction, so counting Combine takes a new grid. It does
    // not get the fixture's clock, which does not matter here as nothing is clicked.
    f.grid = std::make_unique<BrowseGridView>(*f.vm, BrowseGridActions{{}, [&combines] { ++combines; }, {}});
    f.grid->resize(800, 600);
    f.grid->show();
    QApplication::processEvents();
    f.vm->setSelectedURLs({f.items[0].url, f.items[1].url, f.items[2].url});
    f.vm->setFocusedURL(f.items[0].url);

    QMenu selected;
    f.grid->buildTileMenu(selected, 1);
    // The order matters beyond this check: the steps below trigger Combine as entry 3 and Image
    // Info as entry 8, separators counted.
    EXPECT_EQ(
        entries(selected),
        (QStringList{QStringLiteral("Full Screen (Enter)"), QStringLiteral("Large View (Space)"),
                     QStringLiteral("Send to Edit (E)"), QStringLiteral("Send to Combine (3)"),
                     QStringLiteral("Send to Collage (3)"), QStringLiteral("-"), QStringLiteral("Copy Image (Ctrl+C)"),
                     QStringLiteral("Show in File Manager (Ctrl+R)"), QStringLiteral("Image Info (I)"),
                     QStringLiteral("-"), QStringLiteral("Move to Trash (3) (Delete)")}));
    // The Trash alone is shown as destructive.
    for (const QAction* action : selected.actions())
        EXPECT_EQ(isMarkedDestructive(*action), action == selected.actions().last()) << action->text().toStdString();
    // Combine from a selected tile keeps the whole selection.
    selected.actions()[3]->trigger();
    EXPECT_EQ(combines, 1);
    EXPECT_EQ(f.vm->selectedURLs().size(), 3);

    QMenu outside;
    f.grid->buildTileMenu(outside, 5);
    // Tile 5 is outside the selection of three, so the entry shows no count, and triggering it
    // replaces the selection with that one picture.
    EXPECT_EQ(outside.actions()[3]->text(), QStringLiteral("Send to Combine"));
    outside.actions()[3]->trigger();
    EXPECT_EQ(f.vm->selectedURLs(), (QSet<QUrl>{f.items[5].url}));

    // Information always narrows to the tile and only turns the card on.
    QMenu info;
    f.grid->buildTileMenu(info, 7);
    info.actions()[8]->trigger();
    EXPECT_EQ(f.vm->focusedURL(), f.items[7].url);
    EXPECT_TRUE(f.vm->isShowingInfoHUD());
}

TEST(BrowseGridViewTest, EmptyStateTexts) {
    BrowseViewFixture f;
    f.showFolder(0);
    BrowseGridView grid(*f.vm, {});
    ASSERT_NE(grid.emptyState(), nullptr);
    f.vm->setSearchQuery(QStringLiteral("cat"));
    f.vm->setFilteredItems({});
    ASSERT_NE(grid.emptyState(), nullptr);
    QStringList texts;
    for (const QLabel* label : grid.emptyState()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("No images match “cat”"))) << texts.join(u'|').toStdString();
}

TEST(BrowseGridViewTest, EmptyStateNeverShowsOverTiles) {
    BrowseViewFixture f;
    f.showFolder(0);
    BrowseGridView grid(*f.vm, {});
    grid.resize(800, 600);
    grid.show();
    ASSERT_NE(grid.emptyState(), nullptr);
    // Looks through the grid's children by object name instead of asking emptyState(), so a widget
    // that was let go but not yet deleted would be found too.
    const auto emptyTextShown = [&] {
        return std::any_of(grid.children().begin(), grid.children().end(), [&](const QObject* child) {
            const auto* widget = qobject_cast<const QWidget*>(child);
            return widget && widget->objectName() == QStringLiteral("browseGridEmptyState") &&
                   widget->isVisibleTo(&grid);
        });
    };
    // Pictures arrive: the text goes at once, not after the next turn of the event loop.
    const BrowseItems items = f.showFolder(3);
    EXPECT_FALSE(emptyTextShown());
    QApplication::processEvents();
    // A move to the Trash that fails keeps the tiles and says why, without the empty folder's text.
    f.trashRefusal = QStringLiteral("read-only");
    // One picture only, so the request goes to the Trash, and to the fixture's refusal, without a
    // question first.
    f.vm->setSelectedURLs({items[0].url});
    f.vm->requestDeleteSelected();
    QApplication::processEvents();
    EXPECT_EQ(f.vm->filteredItems().size(), 3u);
    EXPECT_FALSE(emptyTextShown());
    EXPECT_TRUE(f.vm->toastMessage().value_or(QString()).contains(QStringLiteral("read-only")));
}

// A tile is a see-through card on the page in both looks: its rounded corners show the page, its fill
// is the card colour laid over the page, and its name stands out from that fill, selected or not.
TEST(BrowseGridViewTest, TilesAreSeeThroughCardsWithReadableNamesInBothLooks) {
    using Preference = StudioAppearance::Preference;
    // The preference is shared by the process, so it goes back to the system's even when a check
    // ends the test early.
    const auto restore = qScopeGuard([] { StudioAppearance::shared().setPreference(Preference::system); });
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        StudioAppearance::shared().setPreference(dark ? Preference::dark : Preference::light);
        GridFixture f(3);
        f.vm->setSelectedURLs({f.items[1].url});
        QTest::mouseMove(f.grid->viewport(), QPoint(1, 1));  // the pointer may be over the tile already
        QTest::mouseMove(f.grid->viewport(), f.centreOf(2));
        QApplication::processEvents();
        // Tile rectangles serve as pixel positions in this image, which holds at a device pixel
        // ratio of 1.
        const QImage shot = f.grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor page = StudioTheme::color(StudioTheme::Role::canvasBackground, dark);
        const QColor card = StudioTheme::color(StudioTheme::Role::cardBackground, dark);
        const QColor accent = StudioTheme::color(StudioTheme::Role::accent, dark);
        struct Tile {
            const char* look;
            QColor fill;
        };
        // The order matches the tile indices: 0 is left alone, 1 was selected and 2 has the
        // pointer over it.
        const Tile tiles[] = {{"unselected", StudioTheme::withOpacity(card, 0.55)},
                              {"selected", StudioTheme::withOpacity(accent, 0.22)},
                              {"hovered", StudioTheme::withOpacity(card, 0.95)}};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(tiles[i].look);
            const QRect rect = f.grid->tileRectInViewport(i).toRect();
            const QRgb fill = blended(tiles[i].fill, page).rgb();
            // One pixel in from the corner is still outside the rounded edge, so the page shows
            // there. The small tolerances allow for rounding in the blend.
            EXPECT_LE(distance(shot.pixel(rect.left() + 1, rect.top() + 1), page.rgb()), 2) << "corner";
            EXPECT_LE(distance(shot.pixel(rect.right() - 1, rect.bottom() - 1), page.rgb()), 2) << "corner";
            EXPECT_LE(distance(shot.pixel(rect.left() + 4, rect.center().y()), fill), 3) << "fill";
            // The name's line: its strongest pixel against the fill.
            double best = 1;
            // Sixteen rows near the tile's lower edge. Smoothed text has many half-tone pixels, so
            // only the strongest one is close to the real text colour; `best` starts at 1, the
            // ratio for no text at all.
            for (int y = rect.bottom() - 22; y < rect.bottom() - 6; ++y) {
                for (int x = rect.left() + 12; x < rect.right() - 12; ++x)
                    best = std::max(best, contrast(shot.pixel(x, y), fill));
            }
            // 4.5 is the WCAG AA minimum for text of normal size.
            EXPECT_GE(best, 4.5) << "name";
        }
    }
}
