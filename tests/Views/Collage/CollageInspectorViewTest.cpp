#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "State/Collage/CollageViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/Collage/CollageCellSection.h"
#include "Views/Collage/CollageInspectorView.h"
#include "Views/Collage/CollageTemplatePane.h"
#include "Views/Common/PixelField.h"
#include "Views/Common/StudioSegmentedPicker.h"
#include "Views/MainWindow.h"
#include "Views/MainWindowView.h"
#include "support/ImageLoads.h"
#include "support/SolidPictures.h"
#include "support/TempDir.h"
#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QApplication>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>

namespace {

// Whether `widget` shows whole in the viewport of the nearest scroll area around it.
bool wholeInItsPane(const QWidget& widget) {
    for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        if (const auto* area = qobject_cast<const QScrollArea*>(up)) {
            const QRect rect(widget.mapTo(area->viewport(), QPoint()), widget.size());
            return area->viewport()->rect().contains(rect);
        }
    }
    return false;
}

int wholeTemplateRows(const CollageTemplatePane& pane) {
    std::set<int> rows;
    for (const QAbstractButton* tile : pane.tiles()) {
        if (tile->isVisible() && wholeInItsPane(*tile)) rows.insert(tile->y());
    }
    return int(rows.size());
}

}  // namespace

// At the window's first size and on a 1366 × 768 screen, in both languages: the chosen cell's tools and
// two whole rows of templates are in view, and the parameters keep their place when their scroll bar
// comes with the cell's tools.
TEST(CollageInspectorViewTest, TheChosenCellsToolsAndTwoTemplateRowsShowAtTheFirstWindowSizes) {
    TempHome home;
    const QList<QUrl> pictures = writeSolidPictures(home.path(), 4, QSize(60, 40), 10);
    ASSERT_EQ(pictures.size(), 4);
    const InterfaceLanguage before = L10n::language();
    struct Case {
        InterfaceLanguage language;
        QSize content;  // less the menu bar
    };
    // The window's first size, and what a 1366 × 768 screen leaves below a title bar and a panel.
    const QSize first(MainWindow::defaultContentSize);
    const QSize small(1364, 690);
    for (const Case c : {Case{InterfaceLanguage::simplifiedChinese, first}, Case{InterfaceLanguage::english, first},
                         Case{InterfaceLanguage::simplifiedChinese, small}, Case{InterfaceLanguage::english, small}}) {
        SCOPED_TRACE(testing::Message() << (c.language == InterfaceLanguage::english ? "en " : "zh ")
                                        << c.content.width() << "x" << c.content.height());
        L10n::setLanguage(c.language);
        KorvaneAppState state(false, std::make_unique<FakeClipboard>());
        MainWindow window(state);
        const int menu = window.menuBar()->sizeHint().height();
        window.resize(c.content == first ? c.content : c.content + QSize(0, menu));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hangFence(5000)));
        state.setMode(AppMode::collage);
        QApplication::processEvents();
        auto* inspector = qobject_cast<CollageInspectorView*>(window.view()->inspectorPane());
        ASSERT_NE(inspector, nullptr);
        const auto fieldSpan = [&] {
            const QWidget* field = inspector->widthField();
            return std::pair(field->mapTo(inspector, QPoint()).x(), field->width());
        };
        const auto spanWithoutCell = fieldSpan();

        CollageViewModel& vm = state.collageVM();
        vm.addImages(pictures);
        ASSERT_TRUE(waitForImages(vm.imageLoader()));
        QApplication::processEvents();
        ASSERT_EQ(vm.selectedCellIndex(), 3);
        const CollageCellSection* section = inspector->cellSection();
        ASSERT_TRUE(section->isVisible());
        EXPECT_TRUE(wholeInItsPane(*section));
        EXPECT_GE(wholeTemplateRows(*inspector->templatePane()), 2);
        EXPECT_EQ(fieldSpan(), spanWithoutCell);

        // Scrolled back to the top, another cell chosen: its tools come into view again.
        inspector->parameterArea()->verticalScrollBar()->setValue(0);
        vm.setSelectedCellIndex(0);
        QApplication::processEvents();
        EXPECT_TRUE(wholeInItsPane(*section));
        EXPECT_GE(wholeTemplateRows(*inspector->templatePane()), 2);
    }
    L10n::setLanguage(before);
}

// Controls whose title is not shown still carry it: the size fields' own titles, shown while the
// field is empty, and the category picker's label.
TEST(CollageInspectorViewTest, UnshownTitlesAreStillNamed) {
    FakeClipboard clipboard;
    CollageViewModel vm{clipboard};
    CollageInspectorView inspector(vm);
    const struct {
        const QWidget* control;
        QString name;
    } named[] = {
        {inspector.widthField()->field(), L10n::text(QStringLiteral("宽"))},
        {inspector.heightField()->field(), L10n::text(QStringLiteral("高"))},
        {inspector.templatePane()->categories(), L10n::text(QStringLiteral("风格"))},
    };
    for (const auto& [control, name] : named) {
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(control->accessibleName(), name);
    }
    EXPECT_EQ(inspector.widthField()->field()->placeholderText(), L10n::text(QStringLiteral("宽")));
    EXPECT_EQ(inspector.heightField()->field()->placeholderText(), L10n::text(QStringLiteral("高")));
}
