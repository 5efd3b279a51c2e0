/*
 * These tests run the export sheet against an unsaved settings store, a fake clipboard and a
 * temporary home. A request hands the sheet its image through a closure, the encoder turns that
 * into a size estimate, and Return sends the chosen path through the replaced save panel to a
 * write and a success message. Format options live in the shared store, so a change in the sheet
 * shows in the settings tab and the reverse. Tests that read an estimate or a saved file first
 * wait for the sheet to settle.
 */
#include "Views/Common/ExportSheetView.h"

#include "Engine/ImageIOHelper.h"
#include "Models/ByteCountText.h"
#include "Models/L10n.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Common/ExportFormatOptionsView.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioSegmentedPicker.h"
#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "State/Settings/SettingsWindowState.h"
#include "Views/Settings/SaveSettingsTab.h"
#include "support/TempDir.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeHotkeyBackend.h"
#include "support/HangFence.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The size matches the one given in the request, and the transparent variant has alpha 0 in every
// pixel.
QImage image(bool transparent) {
    QImage result(32, 24, ImageIOHelper::bitmapFormat);
    result.fill(transparent ? QColor(0, 0, 0, 0) : QColor(Qt::darkRed));
    return result;
}

// The request and the save panel capture the fixture, and the sheet gets a pointer to its
// settings, so a sheet must not outlive the fixture. Each test keeps its sheet in a local, which
// is destroyed first.
class ExportSheetViewTest : public ::testing::Test {
protected:
    std::unique_ptr<ExportSheetView> makeSheet(bool transparent, ExportSheetState::Encoder encoder = {}) {
        ExportSheetRequest request{"Export",
                                   "shot.heic",
                                   home.path(),
                                   QSize(32, 24),
                                   [transparent] { return std::optional<QImage>(image(transparent)); },
                                   [this](const QString& message) { messages << message; }};
        auto sheet = std::make_unique<ExportSheetView>(request, &settings, clipboard, nullptr, std::move(encoder));
        // Stands in for the file dialog. An empty savePath acts as a cancelled panel; any other
        // value means accept, and its text is not used. The returned path takes its extension from
        // the format, so "shot.heic" saved as WebP becomes "shot.webp" in the temporary home.
        sheet->setSavePanel([this](const QString& name, ExportFormat format, const QString&, QWidget*) {
            return savePath.isEmpty() ? QString() : home.file(ImageIOHelper::proposedSaveFileName(name, format));
        });
        return sheet;
    }
    // Returns false on timeout, so callers assert it. The condition is tested at once, which means
    // that a call made before any work has begun succeeds immediately.
    static bool settle(ExportSheetView& sheet) {
        return QTest::qWaitFor([&] { return !sheet.state().isEstimating() && !sheet.state().isSaving(); },
                               hangFence(10000));
    }

    TempHome home;
    CaptureSettingsStore settings{false};
    FakeClipboard clipboard;
    // Filled by the request's callback; it stays empty after a failed save and gains one entry
    // after a successful one.
    QStringList messages;
    QString savePath = QStringLiteral("chosen");
};

TEST_F(ExportSheetViewTest, TheSheetAndTheSettingsTabEditOneSetOfOptions) {
    // The tab needs a window state, which in turn needs a hotkey manager; the fake backend keeps
    // the test from grabbing real keys.
    GlobalHotkeyManager hotkeys(std::make_unique<FakeHotkeyBackend>());
    SettingsWindowState windowState(settings, hotkeys, [] { return true; });
    SaveSettingsTab saveTab(windowState);
    ExportFormatOptionsView* tab = saveTab.exportOptionsView();
    auto sheet = makeSheet(false);
    sheet->show();
    ExportFormatOptionsView* sheetOptions = sheet->optionsView();

    QTest::mouseClick(sheetOptions->formatPicker()->segment(1), Qt::LeftButton);  // JPEG
    EXPECT_EQ(settings.exportOptions().format, ExportFormat::jpeg);
    EXPECT_EQ(tab->options().format, ExportFormat::jpeg);
    EXPECT_EQ(tab->formatPicker()->currentIndex(), 1);

    // Dragging a slider stores steps of 0.02; the label shows the whole percentage.
    sheetOptions->qualitySlider()->setValue(sheetOptions->qualitySlider()->maximum() - 6);
    // Six steps below the top take 6 × 0.02 = 0.12 off 1.00.
    EXPECT_DOUBLE_EQ(settings.exportOptions().quality, 0.88);
    EXPECT_EQ(sheetOptions->qualityValueLabel()->text(), "88%");
    EXPECT_EQ(tab->qualityValueLabel()->text(), "88%");

    // Now the change starts in the tab, to show that the link through the store works both ways.
    QTest::mouseClick(tab->formatPicker()->segment(5), Qt::LeftButton);  // TIFF
    EXPECT_EQ(settings.exportOptions().format, ExportFormat::tiff);
    // A hidden field keeps its value.
    EXPECT_DOUBLE_EQ(settings.exportOptions().quality, 0.88);
}

TEST_F(ExportSheetViewTest, TheCardShowsWhatAppliesToTheFormat) {
    // The two variants differ in the fill colour row: for JPEG the first shows it and the second
    // does not, while for TIFF without alpha both do.
    ExportFormatOptionsView tab(true, true);
    ExportFormatOptionsView sheetView(false, false);
    for (ExportFormatOptionsView* view : {&tab, &sheetView}) view->show();
    // The first three fields after the struct opens are the options to set; the other four are the
    // visibility expected for them.
    struct Case {
        ExportFormat format;
        bool lossless;
        bool keepAlpha;
        bool slider;
        bool alphaToggle;
        bool fillRowInTab;
        bool fillRowInSheet;
    };
    // The pairs isolate one switch each: TIFF differs only in keepAlpha, which brings in the fill
    // row, and WebP only in lossless, which removes the quality slider. JPEG shows the fill row in
    // the tab even with keepAlpha set, and has no alpha toggle.
    for (const Case& c : {Case{ExportFormat::tiff, false, true, false, true, false, false},
                          Case{ExportFormat::tiff, false, false, false, true, true, true},
                          Case{ExportFormat::jpeg, false, true, true, false, true, false},
                          Case{ExportFormat::webp, true, true, false, true, false, false},
                          Case{ExportFormat::webp, false, true, true, true, false, false},
                          Case{ExportFormat::heic, false, true, true, true, false, false}}) {
        SCOPED_TRACE(rawValue(c.format).toStdString() + (c.lossless ? " lossless" : ""));
        // Only format, keepAlpha and lossless vary between cases, so a change in visibility must
        // come from one of them.
        const ExportOptions options{c.format, 0.7, c.keepAlpha, RGBAColor::white(), false, 0.85, c.lossless};
        for (ExportFormatOptionsView* view : {&tab, &sheetView}) {
            view->setOptions(options);
            // isVisibleTo asks whether the widget would show if the view did, so the result does
            // not depend on the window being exposed.
            EXPECT_EQ(view->qualitySlider()->isVisibleTo(view), c.slider);
            EXPECT_EQ(view->alphaToggle()->isVisibleTo(view), c.alphaToggle);
            EXPECT_EQ(view->jpegNote()->isVisibleTo(view), c.format == ExportFormat::jpeg);
            EXPECT_EQ(view->webpModePicker()->isVisibleTo(view), c.format == ExportFormat::webp);
        }
        EXPECT_EQ(tab.fillColorRow()->isVisibleTo(&tab), c.fillRowInTab);
        EXPECT_EQ(sheetView.fillColorRow()->isVisibleTo(&sheetView), c.fillRowInSheet);
    }
}

TEST_F(ExportSheetViewTest, ThePaletteEstimateShowsBothSizesAndABarePercentSign) {
    // Fixed sizes make the texts predictable: 880 bytes of data against 1000 gives a saving of 120
    // / 1000 = 12%.
    auto encoder = [](const QImage&, const ExportOptions&) -> std::expected<EncodedImageResult, ImageIOError> {
        return EncodedImageResult{QByteArray(880, 'x'), 1000, true, std::nullopt};
    };
    auto sheet = makeSheet(true, encoder);
    sheet->show();
    ASSERT_TRUE(settle(*sheet));
    EXPECT_EQ(sheet->estimateText(), L10n::text(QStringLiteral("预估体积：%1$@ → %2$@"), ByteCountText::fileSize(1000),
                                                ByteCountText::fileSize(880)));
    // The leading space rules out a longer number such as 112%, and the ending rules out a doubled
    // percent sign left over from a format string.
    EXPECT_TRUE(sheet->savingBadgeText().endsWith(QStringLiteral(" 12%"))) << sheet->savingBadgeText().toStdString();
    // Polled on its own because settle watches only estimating and saving, not this badge.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->showsTransparencyBadge(); }, hangFence(5000)));
}

TEST_F(ExportSheetViewTest, ReturnSavesAndAFailureKeepsTheSheetOpenWithTheChoices) {
    auto sheet = makeSheet(false);
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get(), hangFence(5000)));
    QTest::mouseClick(sheet->optionsView()->formatPicker()->segment(2), Qt::LeftButton);  // WebP
    ASSERT_TRUE(settle(*sheet));
    // A folder stands where the file should go: the write fails.
    ASSERT_TRUE(QDir(home.path()).mkpath("shot.webp/inner"));
    // The key goes to the sheet itself, not to a button, so this also checks that Return is
    // handled as the default action.
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    ASSERT_TRUE(settle(*sheet));
    // After the failure the sheet must be usable again: still open, the error shown, WebP still
    // chosen and the save button enabled.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->errorText().isEmpty());
    EXPECT_EQ(sheet->optionsView()->formatPicker()->currentIndex(), 2);
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    EXPECT_TRUE(messages.isEmpty());

    // The blocking folder has a child, so a plain rmdir would fail. With it gone, the same sheet
    // can save to the same path without being reopened.
    ASSERT_TRUE(QDir(home.file("shot.webp")).removeRecursively());
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    ASSERT_TRUE(settle(*sheet));
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_EQ(messages.size(), 1);
    // Decoding the bytes shows that a whole image was written, not just that a file exists. The
    // lambda runs at once, and its QFile closes on return.
    const std::optional<QImage> written = ImageIOHelper::loadImage(QByteArray([&] {
        QFile file(home.file("shot.webp"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }()));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), QSize(32, 24));
}

}  // namespace
