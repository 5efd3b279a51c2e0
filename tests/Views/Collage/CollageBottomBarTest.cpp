/*
 * Checks how the collage bottom bar adapts to its width: which buttons keep their titles, what
 * moves into the overflow menu and how much of the hint is shown. The bar reads and writes the
 * swap source through callbacks, so a test can hold that state in a local variable and change it
 * between bars. Each check resizes a bar and lets it update before reading its labels, menu or
 * hint.
 */
#include "Models/L10n.h"
#include "State/Collage/CollageViewModel.h"
#include "Views/Collage/CollageBottomBar.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "support/ImageLoads.h"
#include "support/TempDir.h"
#include "support/fakes/FakeClipboard.h"
#include "support/DestructiveMarks.h"

#include <QApplication>
#include <QMenu>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Narrow bars show icons only, the swap toggle included, whichever of its titles it carries.
TEST(CollageBottomBarTest, CompactBarsShowNoTitlesAndTheSwapToggleFollowsItsState) {
    TempHome home;
    FakeClipboard clipboard;
    CollageViewModel vm{clipboard};
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = home.file("a.png");
    ASSERT_TRUE(image.save(path));
    vm.addImages({QUrl::fromLocalFile(path)});
    // Pictures load asynchronously, so the selection is checked after the wait.
    ASSERT_TRUE(waitForImages(vm.imageLoader()));
    ASSERT_EQ(vm.selectedCellIndex(), 0);
    std::optional<int> swapSource;
    CollageBottomBar::Actions actions;
    actions.swapSource = [&] { return swapSource; };
    actions.setSwapSource = [&](std::optional<int> cell) { swapSource = cell; };
    struct Case {
        int width;
        bool swapping;
        const char* swapLabel;  // empty: icon only
    };
    const Case cases[] = {
        {900, false, "Swap Cells"},
        {900, true, "Cancel Swap"},
        {380, false, ""},
        {380, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.swapping ? " swapping" : ""));
        swapSource = c.swapping ? std::optional(0) : std::nullopt;
        CollageBottomBar bar(vm, actions);
        bar.resize(c.width, 44);
        bar.show();
        bar.refresh();
        ASSERT_TRUE(bar.swapButton()->isVisible());
        EXPECT_EQ(bar.swapButton()->label(), QString::fromUtf8(c.swapLabel));
        // Both titles come and go together: at 900 neither label is empty, at 380 both are.
        EXPECT_EQ(bar.addButton()->label().isEmpty(), QString::fromUtf8(c.swapLabel).isEmpty());
    }
    // At the narrowest, clearing sits in the overflow menu, shown as destructive; nothing else is.
    CollageBottomBar bar(vm, actions);
    bar.resize(300, 44);
    bar.show();
    bar.refresh();
    // Emitted by hand to run whatever is connected to the signal without opening the menu.
    emit bar.overflowButton()->menu()->aboutToShow();
    int destructive = 0;
    for (const QAction* action : bar.overflowButton()->menu()->actions()) {
        EXPECT_EQ(isMarkedDestructive(*action), action->text() == L10n::text(QStringLiteral("清空")))
            << action->text().toStdString();
        destructive += isMarkedDestructive(*action);
    }
    // The loop alone would also pass on a menu that lacks the clear entry; the count requires
    // exactly one.
    EXPECT_EQ(destructive, 1);
}

// At every width the hint shows whole parts of its text, never one cut mid-word, and the widest bar
// shows it all.
TEST(CollageBottomBarTest, TheHintShowsWholePartsOnly) {
    FakeClipboard clipboard;
    CollageViewModel vm{clipboard};
    CollageBottomBar::Actions actions;
    actions.swapSource = [] { return std::optional<int>(); };
    actions.setSwapSource = [](std::optional<int>) {};
    CollageBottomBar bar(vm, actions);
    bar.show();
    QString widest;
    for (const int width : {2400, 1240, 1100, 980, 900, 700}) {
        SCOPED_TRACE(width);
        bar.resize(width, 44);
        // Lets pending layout work from the resize run before the hint is read.
        QApplication::processEvents();
        const QString shown = bar.hint()->text();
        // The widths start with the largest, so the first text shown becomes the reference for the
        // narrower ones.
        if (widest.isEmpty()) widest = shown;
        EXPECT_LE(bar.hint()->fontMetrics().horizontalAdvance(shown), bar.hint()->contentsRect().width());
        EXPECT_TRUE(widest.startsWith(shown)) << shown.toStdString();
        // What was left out must begin at a separator. With "A · B · C" in full, "A · B" leaves "
        // · C" and passes, while "A · " leaves "B · C" and fails.
        EXPECT_TRUE(shown.isEmpty() || widest.size() == shown.size() || widest.mid(shown.size()).startsWith(u" ·"))
            << shown.toStdString();
    }
    // Two separators mean three parts, so the reference is itself the full hint and not an already
    // shortened one.
    EXPECT_EQ(widest.count(u'·'), 2) << widest.toStdString();
}

}  // namespace
