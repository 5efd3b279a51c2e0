/*
 * Exercises the small shared controls one by one: colour swatches and their common dialog, slider
 * rows, headers, bars, buttons and the file drop helper. Most tests set a state or send an event,
 * then compare the control's value, text or painted pixels and count its signals. The counts
 * matter as much as the values, since a control that reports a change nobody made would write to
 * its owner needlessly. The colour dialog is shared between swatches, so its test depends on the
 * order of the clicks.
 */
#include "Views/Common/DropURLHelper.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/ImageOCRButton.h"
#include "Views/Common/StudioFixedBarContainer.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "Views/Common/StudioWidthObserver.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Common/StudioColorPanelButton.h"
#include "Views/Common/StudioColorPanelCoordinator.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Common/CheckerboardBackground.h"
#include "Views/Common/RemoveBadge.h"

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(StudioColorControlsTest, DialogStartsOnWhiteForTransparentWithoutOpacity) {
    // A dialog without an opacity setting cannot show transparent, so it opens on opaque white;
    // with opacity it keeps alpha 0. On the way back, a swatch without opacity forces alpha to 1.
    EXPECT_EQ(StudioColorPanelCoordinator::startingColor(RGBAColor::transparent(), false), QColor(Qt::white));
    EXPECT_EQ(StudioColorPanelCoordinator::startingColor(RGBAColor::transparent(), true).alpha(), 0);
    EXPECT_EQ(StudioColorPanelButton::written({0.2, 0.3, 0.4, 0.5}, false), (RGBAColor{0.2, 0.3, 0.4, 1}));
    EXPECT_EQ(StudioColorPanelButton::written({0.2, 0.3, 0.4, 0.5}, true), (RGBAColor{0.2, 0.3, 0.4, 0.5}));
}

TEST(StudioColorControlsTest, OnlyTheLastSwatchReceivesDialogChanges) {
    StudioColorPanelButton first;
    StudioColorPanelButton second(true);
    QSignalSpy firstEdits(&first, &StudioColorPanelButton::colorEdited);
    QSignalSpy secondEdits(&second, &StudioColorPanelButton::colorEdited);
    first.click();
    QColorDialog* dialog = StudioColorPanelCoordinator::shared().dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(firstEdits.count(), 0);  // opening does not write
    // The alpha of 40 is dropped, because this swatch was made without opacity.
    dialog->setCurrentColor(QColor(10, 20, 30, 40));
    ASSERT_GE(firstEdits.count(), 1);
    EXPECT_EQ(first.color().alpha, 1);
    // The dialog may signal more than once for one change, so the count is noted rather than
    // fixed; after the second click it must not grow.
    const int firstCount = int(firstEdits.count());
    second.click();
    EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    dialog->setCurrentColor(QColor(50, 60, 70, 80));
    EXPECT_EQ(firstEdits.count(), firstCount);
    ASSERT_GE(secondEdits.count(), 1);
    // The swatch with opacity keeps the alpha: 80 of 255 is about 0.314.
    EXPECT_NEAR(second.color().alpha, 80 / 255.0, 1e-3);
    // The dialog is shared, so it would otherwise stay open after this test.
    dialog->hide();
    StudioColorPanelButton faint;
    // An alpha of 0.005 is too faint to see, so the swatch shows the card's background instead.
    faint.setColor({1, 0, 0, 0.005});
    EXPECT_EQ(faint.innerFill(), StudioTheme::cardBackground(&faint));
}

TEST(StudioColorControlsTest, PresetRowSelectionIsExact) {
    BackgroundColorPickerRow withTransparent("Background");
    EXPECT_EQ(withTransparent.presetButtons().size(), 5u);
    BackgroundColorPickerRow row("Background", false);
    ASSERT_EQ(row.presetButtons().size(), 4u);
    // All four components must match a preset. The second preset has exactly this colour, and an
    // alpha of 0.99 instead of 1 is enough to select none.
    row.setColor({0.94, 0.94, 0.95, 1});
    EXPECT_EQ(row.selectedPreset(), 1u);
    row.setColor({0.94, 0.94, 0.95, 0.99});
    EXPECT_EQ(row.selectedPreset(), std::nullopt);
    QSignalSpy edits(&row, &BackgroundColorPickerRow::colorEdited);
    row.show();
    QTest::mouseClick(row.presetButtons()[3], Qt::LeftButton);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(row.color(), RGBAColor::black());
    EXPECT_EQ(InstantTooltip::of(row.presetButtons()[0])->title(), "White");
}

TEST(StudioRowsTest, SliderSnapsAndWritesOnlyNewSteps) {
    // The range is 0 to 12 in steps of 5, so the right end is not a step itself: 12 / 5 = 2.4
    // rounds to 2 steps, which is 10.
    StudioSliderRow row("Size", {0, 12, 5, "px", 0, std::nullopt, {}});
    QSignalSpy edits(&row, &StudioSliderRow::valueEdited);
    EXPECT_EQ(row.resetButton(), nullptr);
    row.slider()->setValue(StudioSliderRow::sliderResolution);  // the right end: 12 snaps to 10
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(row.value(), 10);
    EXPECT_EQ(row.valueText(), "10px");
    // 11 / 5 = 2.2 also rounds to 2 steps, and since the value is already 10 nothing is written.
    row.writeFromSlider(11);  // same step: no write
    EXPECT_EQ(edits.count(), 1);
}

TEST(StudioRowsTest, ResetValueIsWrittenAsItIs) {
    // The reset value 1.0 lies beyond the range's end of 0.5 and is neither clamped nor snapped.
    // The 2 is the number of decimals, hence "1.00".
    StudioSliderRow row("Opacity", {0, 0.5, 0.1, "", 2, 1.0, {}});
    QSignalSpy edits(&row, &StudioSliderRow::valueEdited);
    ASSERT_NE(row.resetButton(), nullptr);
    row.show();
    QTest::mouseClick(row.resetButton(), Qt::LeftButton);
    EXPECT_EQ(row.value(), 1.0);
    EXPECT_EQ(row.valueText(), "1.00");
    EXPECT_EQ(InstantTooltip::of(row.resetButton())->title(), "Reset");
    int resets = 0;
    // With both a reset value and a reset callback, the callback runs in place of the write: the
    // value stays 0, not 0.5.
    StudioSliderRow both("X", {0, 1, 0.1, "", 0, 0.5, [&] { ++resets; }});
    both.show();
    QTest::mouseClick(both.resetButton(), Qt::LeftButton);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(both.value(), 0);
}

TEST(StudioRowsTest, HeaderWithoutTrailingText) {
    StudioSectionHeader header("Title");
    // A child counts as visible only once its parent is shown, so without this both checks would
    // see a hidden label.
    header.show();
    EXPECT_FALSE(header.trailingLabel()->isVisible());
    header.setTrailingText(QStringLiteral("42"));
    EXPECT_TRUE(header.trailingLabel()->isVisible());
}

TEST(StudioSurfacesTest, CheckerboardAndBadge) {
    // The tile side is rounded to whole pixels, 10.4 to 10, and is never below 2, even for a
    // negative size.
    CheckerboardBackground board(10.4);
    board.resize(40, 40);
    EXPECT_EQ(board.tileSide(), 10);
    const QImage shot = board.grab().toImage();
    // With tiles of 10, the pixels at x 2, 12 and 22 fall in the first, second and third tile of a
    // row, so the shades must alternate.
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(43, 43, 43));
    EXPECT_EQ(shot.pixelColor(12, 2), QColor(61, 61, 61));
    EXPECT_EQ(shot.pixelColor(22, 2), QColor(43, 43, 43));
    EXPECT_EQ(CheckerboardBackground(-3).tileSide(), 2);

    int removed = 0;
    RemoveBadge badge("Remove");
    QObject::connect(&badge, &QAbstractButton::clicked, [&] { ++removed; });
    EXPECT_EQ(badge.fillColor(), QColor::fromRgbF(0, 0, 0, 0.76f));
    // A hand-made enter event stands for the pointer, which raises the fill's opacity from 0.76 to
    // 0.92.
    QEnterEvent enter(QPointF(9, 9), QPointF(9, 9), QPointF(9, 9));
    QApplication::sendEvent(&badge, &enter);
    EXPECT_NEAR(badge.fillColor().alphaF(), 0.92, 0.005);
    badge.show();
    QTest::mouseClick(&badge, Qt::LeftButton, {}, QPoint(2, 9));
    EXPECT_EQ(removed, 1);
}

TEST(StudioBarsTest, WidthIsReportedOnlyBeyondHalfAPoint) {
    EXPECT_FALSE(StudioWidthObserver::shouldReport(100.4, 100));
    // A difference of exactly half a point is not yet a change; 0.6 is. A width that is not a
    // number is never reported.
    EXPECT_FALSE(StudioWidthObserver::shouldReport(100.5, 100));
    EXPECT_TRUE(StudioWidthObserver::shouldReport(100.6, 100));
    EXPECT_FALSE(StudioWidthObserver::shouldReport(std::nan(""), 100));
    StudioFixedBarContainer bar(38, StudioTheme::Role::topBarBackground);
    QSignalSpy widths(&bar, &StudioFixedBarContainer::measuredWidthChanged);
    auto* content = new QWidget;
    content->setMinimumWidth(900);
    bar.setContent(content);
    bar.resize(500, 38);
    bar.show();
    // Pending layout work runs before the checks; showing the bar at its new size must give one
    // report, not one per step.
    QApplication::processEvents();
    EXPECT_EQ(bar.height(), 38);
    EXPECT_EQ(bar.measuredWidth(), 500);
    EXPECT_EQ(widths.count(), 1);
    EXPECT_EQ(content->width(), 900);  // wider content keeps its width and is cut off by the bar
}

TEST(StudioBarsTest, ResponsiveOverflowAndRecognitionButtons) {
    StudioResponsiveButton button("Copy", "doc.on.clipboard");
    const int full = button.sizeHint().width();
    button.setCompact(true);
    EXPECT_TRUE(button.label().isEmpty());
    EXPECT_LT(button.sizeHint().width(), full);

    StudioOverflowMenuButton more(30, "More", StudioTooltipEdge::top);
    EXPECT_EQ(more.sizeHint(), QSize(28, 30));
    // Highlighted and hovered at once, the button keeps the highlighted look, a white glyph on the
    // accent colour.
    more.setHighlighted(true);
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(&more, &enter);
    EXPECT_EQ(more.look().glyph, QColor(Qt::white));
    EXPECT_EQ(more.look().fill, StudioTheme::accent(&more));

    ImageOCRButton ocr;
    // The first flag picks the selection wording, the second says that recognition is running, and
    // the third must be true for the button to be enabled. A running recognition disables it
    // regardless.
    ocr.setState(false, true, true);
    EXPECT_FALSE(ocr.isEnabled());
    EXPECT_EQ(ocr.tooltipText(), "Recognizing Text");
    ocr.setState(false, false, true);
    EXPECT_TRUE(ocr.isEnabled());
    EXPECT_EQ(InstantTooltip::of(&ocr)->title(), "Recognize Text in Image (Offline OCR)");
    EXPECT_EQ(InstantTooltip::of(&ocr)->shortcut(), QStringLiteral("⌘T"));
    // The accessible name leaves out the "(Offline OCR)" that the tooltip adds.
    EXPECT_EQ(ocr.accessibleName(), "Recognize Text in Image");
    ocr.setState(true, false, false);
    EXPECT_FALSE(ocr.isEnabled());
    EXPECT_EQ(ocr.tooltipText(), "Recognize Text in Selection (Offline OCR)");
}

TEST(DropURLHelperTest, FilesOnlyAndDeliveredOnce) {
    QMimeData text;
    text.setText("hello");
    int calls = 0;
    // False means no local file was found, so the callback is not called; a web address counts as
    // none.
    EXPECT_FALSE(DropURLHelper::loadFileURLs(&text, [&](const QList<QUrl>&) { ++calls; }));
    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.png")});
    EXPECT_FALSE(DropURLHelper::loadFileURLs(&web, [&](const QList<QUrl>&) { ++calls; }));
    QMimeData mixed;
    mixed.setUrls(
        {QUrl::fromLocalFile("/tmp/a.png"), QUrl("https://example.org/b.png"), QUrl::fromLocalFile("/tmp/c.png")});
    mixed.setText("text too");
    QList<QUrl> received;
    // One local file is enough to accept the drop. The web address between the two files is left
    // out and their order kept.
    EXPECT_TRUE(DropURLHelper::loadFileURLs(&mixed, [&](const QList<QUrl>& urls) {
        ++calls;
        received = urls;
    }));
    EXPECT_EQ(calls, 0);  // delivered later, not inside the drop handler
    QApplication::processEvents();
    // The counter is shared by all three loads, so 1 also shows that the two refused ones never
    // deliver late.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, (QList<QUrl>{QUrl::fromLocalFile("/tmp/a.png"), QUrl::fromLocalFile("/tmp/c.png")}));
}

}  // namespace
