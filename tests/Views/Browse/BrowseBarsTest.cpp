/*
 * Checks what the bottom and top bars of the browse view show for a given width, display mode and
 * selection. Each bar is built on a fixture's view model and then left alone: the tests change the
 * model and read the texts, tooltips and button states back from the bar, which has to follow by
 * itself. Widths are applied through showAtWidth, and menus are filled afresh into a local QMenu
 * whenever they are checked, since their entries depend on the bar's state at that moment.
 */
#include "Views/Browse/BrowseBottomControlBar.h"
#include "Views/Browse/BrowseTopControlBar.h"
#include "Views/Common/ImageOCRButton.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioResponsiveButton.h"

#include "Views/Browse/BrowseViewFixture.h"
#include "support/DestructiveMarks.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// The events are run after show() so that the layout for this width is settled before a test asks
// which buttons are visible.
void showAtWidth(QWidget& bar, int width) {
    bar.resize(width, 38);
    bar.show();
    QApplication::processEvents();
}

// Flattens a menu into strings that can be compared in order. A submenu becomes a fixed word,
// because its real title carries the current slideshow interval and is checked in a test of its
// own.
QStringList entries(QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-")
                  : action->menu()      ? QStringLiteral("submenu")
                                        : action->text());
    }
    return texts;
}

// Only for widgets that carry an InstantTooltip, since the result of the lookup is used without a
// null check.
QString tooltip(const QWidget* widget) { return InstantTooltip::of(widget)->title(); }

}  // namespace

// Each row gives one width and what must be on the bar there; whatever leaves the bar has to turn
// up in the overflow menu. In the grid the send buttons go between 500 and 440 and the file
// buttons between 440 and 400. In the viewer the order is less plain: at 650 the send buttons are
// in the menu, at 600 they are back on the bar and the viewer group has moved instead, and at 500
// both are in the menu.
TEST(BrowseBottomControlBarTest, WidthDecidesDensityGroupsAndOverflow) {
    struct Case {
        bool viewer;
        int width;
        bool compact;
        bool fileOps;
        // Read from the reveal button alone; the menu column shows that reveal and trash move
        // together.
        bool viewerGroup;
        // Read from the rotate left button, which stands for the whole viewer group.
        bool send;
        bool overflow;
        // The exact entries in order. It is empty for the wide grid rows, where the overflow
        // button is hidden too; in the viewer the submenu is there at each width, so the button
        // stays.
        QStringList menu;
    };
    const QString reveal = QStringLiteral("Show in File Manager (Ctrl+R)");
    const QString trash = QStringLiteral("Move to Trash (Delete)");
    const QString combine = QStringLiteral("Send to Combine");
    const QString collage = QStringLiteral("Send to Collage");
    // Ends with a separator because the interval submenu follows this group in each viewer row.
    const QStringList viewerItems{QStringLiteral("Pick Current Image (X)"),
                                  QStringLiteral("Rotate Left 90° ([ / Shift+R)"),
                                  QStringLiteral("Rotate Right 90° (] / R)"),
                                  QStringLiteral("Show Filmstrip (F)"),
                                  QStringLiteral("Play Slideshow (P)"),
                                  QStringLiteral("Recognize Text in Image (Ctrl+T)"),
                                  QStringLiteral("-")};
    const Case cases[] = {
        {false, 720, false, true, false, true, false, {}},
        {false, 700, true, true, false, true, false, {}},
        {false, 500, true, true, false, true, false, {}},
        {false, 440, true, true, false, false, true, {combine, collage}},
        {false, 400, true, false, false, false, true, {reveal, trash, QStringLiteral("-"), combine, collage}},
        {true, 920, false, true, true, true, true, {QStringLiteral("submenu")}},
        {true, 700, true, true, true, true, true, {QStringLiteral("submenu")}},
        {true, 650, true, true, true, false, true, {combine, collage, QStringLiteral("-"), QStringLiteral("submenu")}},
        {true, 600, true, true, false, true, true, viewerItems + QStringList{QStringLiteral("submenu")}},
        {true, 500, true, true, false, false, true,
         QStringList{combine, collage, QStringLiteral("-")} + viewerItems + QStringList{QStringLiteral("submenu")}},
        {true, 420, true, false, false, false, true,
         QStringList{reveal, trash, QStringLiteral("-"), combine, collage, QStringLiteral("-")} + viewerItems +
             QStringList{QStringLiteral("submenu")}},
    };
    for (const Case& c : cases) {
        // A new fixture and bar for each row, so no width or mode carries over from the row
        // before.
        BrowseViewFixture f;
        f.showFolder(3);
        if (c.viewer) f.vm->setDisplayMode(BrowseDisplayMode::viewer);
        BrowseBottomControlBar bar(*f.vm, {});
        showAtWidth(bar, c.width);
        const QString name = QStringLiteral("%1 %2").arg(c.viewer ? "viewer" : "grid").arg(c.width);
        EXPECT_EQ(bar.openButton()->isCompact(), c.compact) << name.toStdString();
        EXPECT_EQ(bar.revealButton()->isVisibleTo(&bar), c.fileOps) << name.toStdString();
        EXPECT_EQ(bar.rotateLeftButton()->isVisibleTo(&bar), c.viewerGroup) << name.toStdString();
        EXPECT_EQ(bar.combineButton()->isVisibleTo(&bar), c.send) << name.toStdString();
        EXPECT_EQ(bar.overflowButton()->isVisibleTo(&bar), c.overflow) << name.toStdString();
        QMenu menu;
        bar.fillOverflowMenu(menu);
        EXPECT_EQ(entries(menu), c.menu) << name.toStdString();
        // Trash must be the one entry marked destructive; in rows where it is still on the bar, no
        // entry may be marked.
        for (const QAction* action : menu.actions())
            EXPECT_EQ(isMarkedDestructive(*action), action->text() == trash) << name.toStdString();
    }
}

TEST(BrowseBottomControlBarTest, StatusTextAndSelectionCounts) {
    BrowseViewFixture f;
    BrowseBottomControlBar bar(*f.vm, {});
    showAtWidth(bar, 900);
    EXPECT_EQ(bar.statusText(), QStringLiteral("No folder open"));

    const BrowseItems items = f.showFolder(120);
    // A single selected image adds no count, neither to the status text nor to the button.
    f.vm->setSelectedURLs({items[4].url});
    EXPECT_EQ(bar.statusText(), QStringLiteral("120 images"));
    EXPECT_EQ(bar.combineButton()->title(), QStringLiteral("Combine"));
    QSet<QUrl> twelve;
    for (int i = 0; i < 12; ++i) twelve.insert(items[size_t(i)].url);
    f.vm->setSelectedURLs(twelve);
    EXPECT_EQ(bar.statusText(), QStringLiteral("120 images · 12 selected"));
    EXPECT_EQ(bar.combineButton()->title(), QStringLiteral("Combine(12)"));
    // The collage count stops at nine while combine counts all twelve.
    EXPECT_EQ(bar.collageButton()->title(), QStringLiteral("Collage(9)"));

    // The viewer walking a subset of three picks, on the second.
    f.vm->setSubsetURLs(QList<QUrl>{items[0].url, items[1].url, items[2].url});
    f.vm->setHasExplicitViewerPicks(true);
    // The second of the three picks, hence "2 / 3"; the total is that of the subset, not of the
    // 120 images in the folder.
    f.vm->setFocusedURL(items[1].url);
    f.vm->setDisplayMode(BrowseDisplayMode::viewer);
    EXPECT_EQ(bar.statusText(), QStringLiteral("2 / 3 (picked) 002.png"));
}

TEST(BrowseBottomControlBarTest, SlideshowIntervalMenuAndViewerSelectionWording) {
    BrowseViewFixture f;
    const BrowseItems items = f.showFolder(2);
    f.vm->setDisplayMode(BrowseDisplayMode::viewer);
    BrowseBottomControlBar bar(*f.vm, {});
    showAtWidth(bar, 1000);
    struct Case {
        double interval;
        QString title;
        std::array<bool, 3> checked;
        QString tooltip;
    };
    // The second row separates two rules: 2.95 is cut down to 2 in the texts, yet the middle entry
    // is still checked, as it is for 3. An interval of 7 matches no entry, so nothing is checked.
    const Case cases[] = {
        {3, QStringLiteral("Slideshow Interval (now 3 s)"), {false, true, false}, QStringLiteral("Slideshow (3 s)")},
        {2.95, QStringLiteral("Slideshow Interval (now 2 s)"), {false, true, false}, QStringLiteral("Slideshow (2 s)")},
        {7, QStringLiteral("Slideshow Interval (now 7 s)"), {false, false, false}, QStringLiteral("Slideshow (7 s)")},
    };
    for (const Case& c : cases) {
        f.vm->setSlideshowInterval(c.interval);
        QMenu menu;
        bar.fillOverflowMenu(menu);
        // The interval submenu is the last entry of the viewer's menu.
        QMenu* submenu = menu.actions().back()->menu();
        ASSERT_NE(submenu, nullptr);
        EXPECT_EQ(submenu->title(), c.title);
        ASSERT_EQ(submenu->actions().size(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(submenu->actions()[i]->isChecked(), c.checked[size_t(i)]) << c.interval;
        EXPECT_EQ(tooltip(bar.slideshowButton()), c.tooltip);
    }
    EXPECT_EQ(tooltip(bar.copyButton()), QStringLiteral("Copy Image to Clipboard"));
    // From here the same buttons speak of the selection and no longer of the whole image.
    f.vm->setViewerSelectionRect(QRectF(0.1, 0.1, 0.5, 0.5));
    EXPECT_EQ(tooltip(bar.copyButton()), QStringLiteral("Copy Selection to Clipboard"));
    EXPECT_EQ(tooltip(bar.exportButton()), QStringLiteral("Export Current Selection"));
    EXPECT_EQ(bar.ocrButton()->tooltipText(), QStringLiteral("Recognize Text in Selection (Offline OCR)"));
    // One picture: the bar's slideshow button is off, the menu's item stays.
    f.showFolder(1);
    EXPECT_FALSE(bar.slideshowButton()->isEnabled());
}

TEST(BrowseTopControlBarTest, WideFlagBreadcrumbsAndViewerButtons) {
    struct Case {
        int width;
        bool filter;
    };
    // The filter field appears at exactly 540, so 539 and 540 pin both sides of the limit; the
    // sort button is there at all three widths.
    for (const Case c : {Case{539, false}, Case{540, true}, Case{900, true}}) {
        BrowseViewFixture f;
        f.showFolder(3);
        BrowseTopControlBar bar(*f.vm);
        showAtWidth(bar, c.width);
        EXPECT_EQ(bar.filterField()->isVisibleTo(&bar), c.filter) << c.width;
        EXPECT_TRUE(bar.sortButton()->isVisibleTo(&bar)) << c.width;
    }
    // This bar is not shown at any point. isVisibleTo(&bar) still works, as it tells whether a
    // child would be visible if the bar were.
    BrowseViewFixture f;
    BrowseTopControlBar bar(*f.vm);
    // Before the first measurement the bar counts as wide.
    EXPECT_TRUE(bar.isWide());
    ASSERT_EQ(bar.breadcrumbButtons().size(), 0u);
    EXPECT_FALSE(bar.upButton()->isEnabled());
    EXPECT_FALSE(bar.fullscreenButton()->isEnabled());
    EXPECT_FALSE(bar.infoButton()->isEnabled());
    EXPECT_FALSE(bar.sortButton()->isVisibleTo(&bar));

    f.showFolder(2);
    // The path needs no folder on disk. Its four parts give four buttons, and the root gets none.
    f.vm->setCurrentDirectoryURL(QUrl::fromLocalFile(QStringLiteral("/a/b/c/d")));
    QStringList titles;
    for (const StudioButton* button : bar.breadcrumbButtons()) titles << button->text();
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_FALSE(bar.gridButton()->isVisibleTo(&bar));
    f.vm->setDisplayMode(BrowseDisplayMode::viewer);
    EXPECT_TRUE(bar.gridButton()->isVisibleTo(&bar));
    EXPECT_EQ(tooltip(bar.dragModeButton()), QStringLiteral("Now: Marquee (click for drag to browse)"));
    f.vm->setViewerInteractionMode(BrowseViewerInteractionMode::panDrag);
    EXPECT_EQ(tooltip(bar.dragModeButton()), QStringLiteral("Now: Drag to browse (click for marquee)"));

    // A filter of spaces only still offers its clear button.
    f.vm->setSearchQuery(QStringLiteral("   "));
    EXPECT_TRUE(bar.filterClearButton()->isVisibleTo(&bar));
    bar.filterClearButton()->click();
    EXPECT_EQ(f.vm->searchQuery(), QString());

    QMenu sort;
    bar.buildSortMenu(sort);
    int checked = 0;
    // Each bool adds 0 or 1, so the sum is the number of checked entries; two are checked at the
    // same time.
    for (const QAction* action : sort.actions()) checked += action->isChecked();
    EXPECT_EQ(checked, 2);
}
