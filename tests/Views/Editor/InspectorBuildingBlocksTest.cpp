/*
 * Checks inspector widgets in isolation, with no editor state behind them. Input goes in the way
 * Qt would deliver it, as line edit and combo signals or synthetic clicks, and results come back
 * through recorded callbacks, signal spies and geometry. The tests share nothing but the commit
 * helper, so they can run in any order.
 */
#include "Models/L10n.h"
#include "Views/Editor/BlurModePicker.h"
#include "Views/Editor/DecimalField.h"
#include "Views/Editor/InspectorDetailPage.h"
#include "Views/Editor/PresetChip.h"
#include "Views/Editor/QuickIconButton.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Types text into the field and commits it the way Return does.
void commit(QLineEdit* field, const QString& text) {
    // setText() clears the modified flag and does not emit editingFinished, so the flag has to be
    // set after the text and the signal sent by hand.
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
}

TEST(DecimalFieldTest, ReadsTheLocalesDecimalsAndDropsText) {
    std::vector<double> writes;
    DecimalField field(QStringLiteral("宽"), [&writes](double v) { writes.push_back(v); });
    field.setLocale(QLocale(QLocale::German, QLocale::Germany));
    field.setValue(16);
    EXPECT_EQ(field.text(), QStringLiteral("16"));
    // With a German locale the comma is the decimal mark, so "2,5" is written as 2.5. The letter
    // and the empty text must add no write. The callback records without calling setValue(), so
    // the text ends at 16, the last value given to the field.
    commit(&field, QStringLiteral("2,5"));
    commit(&field, QStringLiteral("x"));
    commit(&field, QString());
    EXPECT_EQ(writes, std::vector<double>{2.5});
    EXPECT_EQ(field.text(), QStringLiteral("16"));
}

TEST(BlurModePickerTest, ListsTheFourModesAndWritesTheChosenOne) {
    BlurModePicker picker;
    QComboBox* combo = picker.comboBox();
    ASSERT_EQ(combo->count(), 4);
    const auto modes = allCases<BlurEraseMode>();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(combo->itemText(i), L10n::text(rawValue(modes[i])));
        EXPECT_EQ(combo->itemData(i).toInt(), int(modes[i]));
    }
    // The loop compares labels with rawValue() itself and would not notice changed raw values;
    // this pins the first and last ones literally.
    EXPECT_EQ(rawValue(modes[0]) + rawValue(modes[3]), QStringLiteral("马赛克深灰遮挡"));
    QSignalSpy chosen(&picker, &BlurModePicker::modeChosen);
    picker.setMode(BlurEraseMode::erase);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(chosen.count(), 0);  // showing a mode reports nothing
    // setCurrentIndex() does not emit activated, which Qt sends for a user's choice, so it is
    // emitted by hand. One report in total means the index change adds none.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<BlurEraseMode>(), BlurEraseMode::blur);
}

TEST(InspectorDetailPageTest, BackCallsOnceAndOnlyTheBodyScrolls) {
    int backs = 0;
    auto* content = new QWidget;
    // Far taller than the 500 pixel page, so the body must have a range to scroll.
    content->setMinimumHeight(2000);
    auto* footer = new QWidget;
    footer->setMinimumHeight(30);
    InspectorDetailPage page(
        QStringLiteral("模糊"), QStringLiteral("聊天截图隐私"), [&backs] { ++backs; }, content, footer);
    page.resize(316, 500);
    page.show();
    QTest::mouseClick(page.backButton(), Qt::LeftButton, {}, QPoint(2, page.backButton()->height() / 2));
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(page.backButton()->accessibleName(), QStringLiteral("Back to 模糊"));
    EXPECT_GT(page.body()->verticalScrollBar()->maximum(), 0);
    page.body()->verticalScrollBar()->setValue(page.body()->verticalScrollBar()->maximum());
    // Header and footer stay where they are while the body scrolls.
    EXPECT_TRUE(page.backButton()->isVisible());
    // The footer's lower edge may end no higher than 500 - 12 - 1 = 487, and its top must lie
    // above 500.
    EXPECT_GE(footer->mapTo(&page, QPoint(0, 0)).y() + footer->height(), page.height() - 12 - 1);
    EXPECT_LT(footer->mapTo(&page, QPoint(0, 0)).y(), page.height());
}

TEST(InspectorTilesTest, ClickOnTheMarginCounts) {
    for (StudioButton* tile : std::initializer_list<StudioButton*>{
             new QuickIconButton(QStringLiteral("180°"), QStringLiteral("arrow.triangle.2.circlepath")),
             new PresetChip(QStringLiteral("1920px"))}) {
        // The tiles have no parent, so each one is owned here for its turn of the loop.
        std::unique_ptr<StudioButton> owner(tile);
        tile->resize(120, tile->sizeHint().height());
        tile->show();
        QSignalSpy clicks(tile, &QAbstractButton::clicked);
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(3, 2));
        EXPECT_EQ(clicks.count(), 1);
    }
}

}  // namespace
