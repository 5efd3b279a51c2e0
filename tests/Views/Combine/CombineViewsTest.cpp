/*
 * Checks the combine page's widgets (bottom bar, filmstrip, inspector and the whole workspace)
 * against a real view model, without the main window. Each test makes its own fixture, which
 * writes small PNG files and loads them through the view model, and builds the widget on that same
 * view model. Tests then act on one side and read the other: a click or a drag must show in the
 * settings or the order of the pictures, and a change in the view model must show in the widget.
 * The fixture is declared before the widget so that it outlives it.
 */
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "State/Combine/CombineViewModel.h"
#include "Views/Combine/CombineBottomBar.h"
#include "Views/Combine/CombineFilmstrip.h"
#include "Views/Combine/CombineFilmstripCard.h"
#include "Views/Combine/CombineInspectorView.h"
#include "Views/Combine/CombinePreviewStage.h"
#include "Views/Combine/CombineWorkspaceView.h"
#include "Views/Common/EmptyDropZoneView.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Common/InspectorToggle.h"
#include "Views/Common/PixelField.h"
#include "Views/Common/SelectableTile.h"
#include "support/ImageLoads.h"
#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct CombineFixture {
    CombineFixture() {
        // Set before a test builds its widget, because the expected labels below are written in
        // Chinese.
        L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
        // Drops whatever is handed to it, so work the view model schedules this way never runs in
        // these tests.
        vm.scheduler = [](int, QObject*, std::function<void()>) {};
    }
    // The language is held outside the fixture, so it is put back for the tests that run
    // afterwards.
    ~CombineFixture() { L10n::setLanguage(InterfaceLanguage::english); }

    // Pictures named A, B, C… of the given sizes.
    void add(const std::vector<QSize>& sizes) {
        QList<QUrl> urls;
        for (const QSize& size : sizes) {
            QImage image(size, QImage::Format_RGBA8888_Premultiplied);
            image.fill(Qt::red);
            // The letter counts on from the pictures already in the list: a second call after one
            // picture starts at B. The list does not grow inside this loop, as the files are added
            // only after it. Calling this after a removal could give a letter that is already in
            // use and overwrite its file.
            const QString path =
                dir.filePath(QString(QChar(char16_t(u'A' + urls.size() + vm.items().size()))) + ".png");
            image.save(path, "PNG");
            urls << QUrl::fromLocalFile(path);
        }
        vm.addImages(urls);
        // Loading does not finish within addImages, so this waits; callers can read the items as
        // soon as add returns.
        EXPECT_TRUE(waitForImages(vm.imageLoader()));
    }
    QStringList names() const {
        QStringList result;
        for (const CombineItem& item : vm.items()) result << item.name;
        return result;
    }

    QTemporaryDir dir;
    // Declared before the view model, which is built with it and is destroyed first.
    FakeClipboard clipboard;
    CombineViewModel vm{clipboard};
};

// Separators are listed as "-", so a comparison checks their place as well as the texts.
QStringList entries(QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST(CombineBottomBarTest, WidthDecidesWhatStaysInTheBar) {
    struct Case {
        int width;
        bool compact;
        bool send;
        bool paste;
        bool order;
        QStringList menu;
    };
    const QString paste = QStringLiteral("粘贴图片 (Ctrl+V)");
    const QStringList order{QStringLiteral("反转排序"), QStringLiteral("按名称排序"), QStringLiteral("清空")};
    // The widths stand in pairs on either side of each step: 722 and 721 for the compact copy
    // button, 388 and 387 for the order buttons, 294 and 293 for paste, 250 and 249 for send. What
    // leaves the bar turns up in the menu, with paste first and send last, behind a separator.
    const Case cases[] = {
        {722, false, true, true, true, {}},
        {721, true, true, true, true, {}},
        {388, true, true, true, true, {}},
        {387, true, true, true, false, order},
        {300, true, true, true, false, order},
        {294, true, true, true, false, order},
        {293, true, true, false, false, QStringList{paste} + order},
        {250, true, true, false, false, QStringList{paste} + order},
        {249, true, false, false, false, QStringList{paste} + order + QStringList{"-", QStringLiteral("发送到编辑")}},
    };
    for (const Case& c : cases) {
        // A new view model and bar for each width, so no row depends on the layout of the one
        // before.
        CombineFixture f;
        f.add({{10, 10}});
        CombineBottomBar bar(f.vm, {});
        bar.resize(c.width, 38);
        bar.show();
        QApplication::processEvents();
        EXPECT_EQ(bar.copyButton()->isCompact(), c.compact) << c.width;
        EXPECT_EQ(bar.sendButton()->isVisibleTo(&bar), c.send) << c.width;
        EXPECT_EQ(bar.pasteButton()->isVisibleTo(&bar), c.paste) << c.width;
        // Reverse stands for its group here; sort and clear are covered by the menu's texts below.
        EXPECT_EQ(bar.reverseButton()->isVisibleTo(&bar), c.order) << c.width;
        EXPECT_EQ(bar.overflowButton()->isVisibleTo(&bar), !c.menu.isEmpty()) << c.width;
        EXPECT_TRUE(bar.copyButton()->isVisibleTo(&bar) && bar.exportButton()->isVisibleTo(&bar) &&
                    bar.addButton()->isVisibleTo(&bar));
        // Nobody opens the menu in this test, so its entries are brought up to date by hand.
        bar.rebuildMenu();
        EXPECT_EQ(entries(bar.overflowButton()->menu()), c.menu) << c.width;
    }
}

TEST(CombineBottomBarTest, ButtonsFollowTheNumberOfPictures) {
    CombineFixture f;
    CombineBottomBar bar(f.vm, {});
    // Reads all the buttons as one list, in the order add, paste, reverse, sort, clear, send,
    // copy, export, so that each stage is a single comparison. The bar is built once and has to
    // follow the pictures as they arrive.
    const auto enabled = [&bar] {
        return std::vector<bool>{bar.addButton()->isEnabled(),     bar.pasteButton()->isEnabled(),
                                 bar.reverseButton()->isEnabled(), bar.sortButton()->isEnabled(),
                                 bar.clearButton()->isEnabled(),   bar.sendButton()->isEnabled(),
                                 bar.copyButton()->isEnabled(),    bar.exportButton()->isEnabled()};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false, false, false, false, false}));
    f.add({{10, 10}});
    // One picture can be cleared, sent, copied and exported, but there is nothing yet to reverse
    // or sort.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false, true, true, true, true}));
    f.add({{10, 10}});
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true, true, true, true}));
}

TEST(CombineFilmstripTest, ACardMovesAtExactlyHalfASlot) {
    CombineFixture f;
    f.add({{10, 10}, {10, 10}, {10, 10}});
    CombineFilmstrip strip(f.vm);
    // Kept by id, since the moves below change which picture items()[0] is.
    const QUuid a = f.vm.items()[0].id;
    // Pressed 10 points right of A's left edge (12).
    strip.handleFilmstripDragChanged(a, 22, 69.9);
    EXPECT_EQ(f.names(), (QStringList{"A.png", "B.png", "C.png"}));
    EXPECT_EQ(strip.draggingItemID(), a);
    EXPECT_EQ(f.vm.selectedItemID(), a);
    EXPECT_TRUE(strip.card(a)->state().isDragging);
    EXPECT_TRUE(strip.floatingCopy()->isVisibleTo(&strip));
    // From 22 to 70 is 48, exactly half of the 96 from one slot to the next; the 47.9 before it
    // was not enough.
    strip.handleFilmstripDragChanged(a, 22, 70);
    EXPECT_EQ(f.names(), (QStringList{"B.png", "A.png", "C.png"}));
    EXPECT_EQ(strip.card(a)->state().index, 1);
    // Far to the right: the last slot, the copy stops 16 past the last slot's left edge.
    strip.handleFilmstripDragChanged(a, 22, 2000);
    EXPECT_EQ(f.names(), (QStringList{"B.png", "C.png", "A.png"}));
    // The last slot's left edge is 12 + 2 × 96 = 204, and 16 more gives 220. Following the pointer
    // freely, the copy would be at 1990.
    EXPECT_EQ(strip.dragFloatingLeftX(), 220);
    strip.handleFilmstripDragEnded();
    EXPECT_FALSE(strip.draggingItemID());
    EXPECT_FALSE(strip.floatingCopy()->isVisibleTo(&strip));
    EXPECT_FALSE(strip.card(a)->state().isDragging);

    // Removing the dragged picture ends the drag at once.
    strip.handleFilmstripDragChanged(a, 22 + 192, 22 + 192);
    // A now lies in the third slot, two steps of 96 to the right, hence the press at 22 + 192. The
    // pointer has not moved from there, yet the drag already counts as begun.
    ASSERT_EQ(strip.draggingItemID(), a);
    strip.card(a)->onRemove();
    EXPECT_FALSE(strip.draggingItemID());
    EXPECT_EQ(f.names(), (QStringList{"B.png", "C.png"}));
}

TEST(CombineFilmstripTest, ASinglePictureIsNotDragged) {
    CombineFixture f;
    f.add({{10, 10}});
    CombineFilmstrip strip(f.vm);
    // The pointer travels 178, far more than the half slot that moves a card when there are
    // several.
    strip.handleFilmstripDragChanged(f.vm.items()[0].id, 22, 200);
    EXPECT_FALSE(strip.draggingItemID());
    EXPECT_FALSE(strip.floatingCopy()->isVisibleTo(&strip));
    EXPECT_EQ(strip.row()->width(), 96 + 88);
}

TEST(CombineInspectorTest, CustomSizeFieldsClampWhatTheyStore) {
    CombineFixture f;
    CombineInspectorView inspector(f.vm);
    CombineSettings custom = f.vm.settings();
    custom.sizeMode = CombineSizeMode::custom;
    f.vm.setSettings(custom);
    // The rows run in order on one view model: "abc" is no number, so it must leave the 640 stored
    // by the row before it. The others show the bounds, 32 and 16000.
    const struct {
        QString typed;
        int stored;
    } cases[] = {{"5", 32}, {"20000", 16000}, {"640", 640}, {"abc", 640}};
    for (const auto& c : cases) {
        QLineEdit* field = inspector.primaryField()->field();
        field->setText(c.typed);
        // setText does not emit this signal itself, so the end of the typing is signalled by hand.
        emit field->editingFinished();
        EXPECT_EQ(f.vm.settings().customPrimarySize, c.stored) << c.typed.toStdString();
        // The field must show the stored value and not the typed one: "5" turns into 32, and "abc"
        // goes back to 640.
        EXPECT_EQ(field->text(), QString::number(c.stored)) << c.typed.toStdString();
    }
}

TEST(CombineInspectorTest, ControlsShowByDirectionAndSizeMode) {
    CombineFixture f;
    CombineInspectorView inspector(f.vm);
    inspector.show();
    const auto visible = [&inspector](QWidget* w) { return w->isVisibleTo(&inspector); };
    // Greyed, not taken out, where it does not apply: the rows below stay where they are.
    EXPECT_TRUE(visible(inspector.columnsBlock()));
    EXPECT_FALSE(inspector.columnsBlock()->isEnabled());
    inspector.directionTile(CombineDirection::tile)->click();
    EXPECT_TRUE(inspector.columnsBlock()->isEnabled());
    EXPECT_TRUE(inspector.directionTile(CombineDirection::tile)->isSelected());
    EXPECT_FALSE(inspector.directionTile(CombineDirection::vertical)->isSelected());
    EXPECT_EQ(inspector.columnsLabel()->text(), QStringLiteral("2 列"));
    // Twelve steps up from 2 would give 14; the count stops at 10.
    for (int i = 0; i < 12; ++i) inspector.columnsStepUp()->click();
    EXPECT_EQ(f.vm.settings().columns, 10);
    inspector.quickColumnsButton(3)->click();
    EXPECT_EQ(f.vm.settings().columns, 3);
    // Five steps down from 3 would go below zero; the count stops at 1.
    for (int i = 0; i < 5; ++i) inspector.columnsStepDown()->click();
    EXPECT_EQ(f.vm.settings().columns, 1);

    CombineSettings s = f.vm.settings();
    s.sizeMode = CombineSizeMode::custom;
    f.vm.setSettings(s);
    EXPECT_EQ(inspector.primaryField()->label(), QStringLiteral("单格宽度 (px)"));
    EXPECT_TRUE(visible(inspector.tileHeightField()));
    inspector.directionTile(CombineDirection::horizontal)->click();
    EXPECT_EQ(inspector.primaryField()->label(), QStringLiteral("目标高度 (px)"));
    EXPECT_FALSE(visible(inspector.tileHeightField()));
    EXPECT_EQ(f.vm.settings().columns, 1);  // hidden, kept

    // Read afresh because the click above changed the direction: storing the older copy would
    // bring back the tile direction.
    s = f.vm.settings();
    s.sizeMode = CombineSizeMode::original;
    f.vm.setSettings(s);
    EXPECT_TRUE(visible(inspector.alignmentBlock()));
    // Pictures joined side by side can only differ in where they stand vertically, so the caption
    // names that axis.
    EXPECT_EQ(inspector.alignmentCaption()->text(), QStringLiteral("垂直对齐"));
    inspector.directionTile(CombineDirection::tile)->click();
    EXPECT_TRUE(visible(inspector.alignmentBlock()));
    EXPECT_FALSE(inspector.alignmentBlock()->isEnabled());

    EXPECT_FALSE(visible(inspector.titleBlock()));
    inspector.titleToggle()->click();
    EXPECT_TRUE(visible(inspector.titleBlock()));
    EXPECT_TRUE(f.vm.settings().titleTextEnabled);
}

// Changing the joining method or ticking the title moves no control already on screen: neither down
// (rows inserted above it) nor sideways (the scroll bar the longer pane brings).
TEST(CombineInspectorTest, ControlsStayInPlaceAsRowsComeAndGo) {
    CombineFixture f;
    CombineInspectorView inspector(f.vm);
    // Low enough that the title block no longer fits and the pane has to scroll, which the last
    // part needs.
    inspector.resize(316, 560);
    inspector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector, hangFence(5000)));
    // Pending layout work runs first; otherwise the position read could be the one from before the
    // change.
    const auto at = [&inspector](QWidget* w) {
        QApplication::processEvents();
        return w->mapTo(&inspector, QPoint(0, 0));
    };
    for (const CombineSizeMode mode : {CombineSizeMode::original, CombineSizeMode::custom}) {
        CombineSettings s = f.vm.settings();
        s.sizeMode = mode;
        s.direction = CombineDirection::vertical;
        f.vm.setSettings(s);
        // Measured anew for each size mode, always from the vertical direction: only a change of
        // direction has to keep the toggle in place, not a change of size mode.
        const QPoint toggle = at(inspector.titleToggle());
        for (const CombineDirection direction : allCases<CombineDirection>()) {
            inspector.directionTile(direction)->click();
            EXPECT_EQ(at(inspector.titleToggle()), toggle) << int(mode) << " " << int(direction);
        }
    }
    const QPoint toggle = at(inspector.titleToggle());
    const QPoint header = at(inspector.directionTile(CombineDirection::vertical));
    inspector.titleToggle()->click();
    // Without a scroll bar the two checks below would say nothing about sideways movement.
    ASSERT_TRUE(inspector.verticalScrollBar()->maximum() > 0) << "the title block brings the scroll bar";
    EXPECT_EQ(at(inspector.titleToggle()), toggle);
    EXPECT_EQ(at(inspector.directionTile(CombineDirection::vertical)), header);
}

TEST(CombineInspectorTest, ResetsAndSummary) {
    CombineFixture f;
    CombineInspectorView inspector(f.vm);
    EXPECT_EQ(inspector.countValue()->text(), QStringLiteral("0 张"));
    EXPECT_EQ(inspector.sizeValue()->text(), QStringLiteral("—"));
    f.add({{1000, 800}, {1000, 800}});
    EXPECT_EQ(inspector.countValue()->text(), QStringLiteral("2 张"));
    // Joined downwards: 800 + 12 + 800 = 1612 high, with the default spacing of 12 and no margin.
    EXPECT_EQ(inspector.sizeValue()->text(), QStringLiteral("1000 × 1612 px"));

    CombineSettings s = f.vm.settings();
    s.margin = 40;
    s.spacing = 30;
    s.cornerRadius = 8;
    s.titleTextSize = 80;
    f.vm.setSettings(s);
    for (StudioSliderRow* row :
         {inspector.marginRow(), inspector.spacingRow(), inspector.radiusRow(), inspector.titleSizeRow()}) {
        row->resetButton()->click();
    }
    // Compares the whole settings, so a reset that missed its own value or disturbed another one
    // would both show.
    EXPECT_EQ(f.vm.settings(), CombineSettings{});
}

TEST(CombineWorkspaceViewTest, FilmstripOnlyWithPicturesAndTheEmptyStateWithout) {
    CombineFixture f;
    CombineWorkspaceView page(f.vm, {}, {}, {});
    page.resize(900, 600);
    page.show();
    QApplication::processEvents();
    EXPECT_FALSE(page.filmstrip()->isVisibleTo(&page));
    EXPECT_FALSE(page.filmstripDivider()->isVisibleTo(&page));
    EXPECT_TRUE(page.stage()->emptyZone()->isVisibleTo(&page));
    // Three times as high as wide: in a page 600 high it can be shown at no more than a fifth of
    // its size, well under the 0.5 checked below.
    f.add({{1000, 3000}});
    QApplication::processEvents();
    EXPECT_TRUE(page.filmstrip()->isVisibleTo(&page));
    EXPECT_FALSE(page.stage()->emptyZone()->isVisibleTo(&page));
    EXPECT_TRUE(page.stage()->canvas()->isVisibleTo(&page));
    // The stage hands its fitted scale back for the zoom readout.
    EXPECT_LT(f.vm.fittedScale(), 0.5);
    f.vm.toggleActualSizeOrFit();
    f.vm.zoomIn();  // 1 → 1.25, then back to 2 for a round number
    f.vm.toggleActualSizeOrFit();
    // Sets the scale itself, whatever the toggle before it left, so the content is 1000 × 2 by
    // 3000 × 2.
    f.vm.applySmoothZoom(2);
    QApplication::processEvents();
    EXPECT_EQ(page.stage()->canvas()->content()->size(), QSize(2000, 6000));
}

}  // namespace
