/*
 * Builds the whole main window at its default size, loads two pictures into the collage and checks
 * that the inspector has room for what matters. The pictures are written to a temporary folder,
 * added through the view model and awaited, since a cell needs its picture before the selection is
 * tested. Visibility is then judged by geometry, comparing widget rectangles with the viewport of
 * the scroll area around them.
 */
#include "State/Collage/CollageViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/Collage/CollageCellSection.h"
#include "Views/Collage/CollageInspectorView.h"
#include "Views/Collage/CollageTemplatePane.h"
#include "Views/MainWindowView.h"
#include "support/fakes/FakeClipboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Whether all of `widget` lies inside the visible part of `area`.
bool wholeIn(const QWidget& widget, const QScrollArea& area) {
    // Mapping to the viewport takes the scroll position into account: a widget scrolled past the
    // top gets a negative y and is not contained.
    const QRect shown(widget.mapTo(area.viewport(), QPoint(0, 0)), widget.size());
    return area.viewport()->rect().contains(shown);
}

}  // namespace

// At the default window size, with a cell chosen, the template pane shows two whole rows of templates
// and the parameters show the chosen cell's section whole.
TEST(CollageInspectorTest, TheDefaultWindowShowsTwoTemplateRowsAndTheChosenCell) {
    QTemporaryDir dir;
    QList<QUrl> pictures;
    for (int i = 0; i < 2; ++i) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(QColor(40 * i, 120, 200));
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
        ASSERT_TRUE(picture.save(path));
        pictures.append(QUrl::fromLocalFile(path));
    }
    KorvaneAppState state(false, std::make_unique<FakeClipboard>());
    MainWindowView view(state);
    // The default window less its menu bar.
    view.resize(1240, 798);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    state.setMode(AppMode::collage);
    state.collageVM().addImages(pictures);
    // Loading finishes in the event loop, which the polling below keeps running; on a timeout the
    // assertion after it reports the shortfall.
    const QDeadlineTimer deadline(30000);
    while (state.collageVM().filledCellCount() < 2 && !deadline.hasExpired()) QTest::qWait(20);
    ASSERT_EQ(state.collageVM().filledCellCount(), 2);
    auto* inspector = view.findChild<CollageInspectorView*>();
    ASSERT_NE(inspector, nullptr);
    // Whichever cell is selected after loading, at least one of these two steps changes the
    // selection.
    for (const int cell : {1, 0}) {
        state.collageVM().setSelectedCellIndex(cell);
        QApplication::processEvents();
        // Direct children only, so the scroll area nested in the template pane cannot be picked up
        // instead.
        const auto* parameters = inspector->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(parameters, nullptr);
        EXPECT_TRUE(inspector->cellSection()->isVisible()) << cell;
        EXPECT_TRUE(wholeIn(*inspector->cellSection(), *parameters)) << cell;
    }
    const auto* templates = inspector->templatePane()->findChild<QScrollArea*>();
    ASSERT_NE(templates, nullptr);
    const std::vector<QAbstractButton*>& tiles = inspector->templatePane()->tiles();
    ASSERT_GE(tiles.size(), 6u);
    const int firstRowTop = tiles.front()->y();
    int whole = 0;
    // Counts tiles that sit lower than the first one and show whole; a second row cut off at the
    // bottom edge adds nothing.
    for (const QAbstractButton* tile : tiles) whole += tile->y() > firstRowTop && wholeIn(*tile, *templates) ? 1 : 0;
    EXPECT_GT(whole, 0) << "the second row shows whole";
}
