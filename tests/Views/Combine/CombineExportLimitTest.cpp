/*
 * Joins eight wide strips into one picture through the combine mode, then tries to export it from
 * the sheet of a real main window. The strips go from files through the view model's loader into
 * the layout, and the sheet's state checks the joined size against the chosen format. JPEG and
 * WebP must refuse it with a message and leave no file, while PNG must save it and close the
 * sheet. The rounds share one sheet, so each starts from the state the last one left.
 */
#include "Models/L10n.h"
#include "State/Combine/CombineViewModel.h"
#include "State/ExportSheetState.h"
#include "State/KorvaneAppState.h"
#include "Views/Common/ExportSheetView.h"
#include "Views/MainWindowView.h"
#include "support/ImageLoads.h"
#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// A joined picture past what a format can hold: the sheet says which limit, writes nothing and stays
// open; a format that holds it saves.
TEST(CombineExportLimitTest, AnOutputPastTheFormatsSideLimitKeepsTheSheetOpenWithAMessage) {
    KorvaneAppState state{false, std::make_unique<FakeClipboard>()};
    MainWindowView view{state};
    view.resize(1240, 820);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, hangFence(5000)));
    QTemporaryDir dir;
    QList<QUrl> strips;
    for (int i = 0; i < 8; ++i) {
        // At 9000 pixels a strip fits either format by itself, so only the joined width can break
        // a limit; a height of 2 keeps the files small.
        QImage strip(9000, 2, QImage::Format_RGB32);
        strip.fill(QColor(20 * i, 100, 200));
        const QString path = dir.filePath(QStringLiteral("strip%1.png").arg(i));
        ASSERT_TRUE(strip.save(path, "PNG"));
        strips << QUrl::fromLocalFile(path);
    }
    state.setMode(AppMode::combine);
    CombineViewModel& combine = state.combineVM();
    combine.addImages(strips);
    ASSERT_TRUE(waitForImages(combine.imageLoader()));
    CombineSettings rightwards = combine.settings();
    rightwards.direction = CombineDirection::horizontal;
    combine.setSettings(rightwards);
    // 72,000 pixels of strips and 84 of gaps make 72,084, above both 65,535 and 16,383.
    ASSERT_EQ(combine.layoutResult().canvasWidth, 8 * 9000 + 7 * 12);

    state.setShowingExportSheet(true);
    ExportSheetView* sheet = view.exportSheetView();
    ASSERT_NE(sheet, nullptr);
    ExportSheetState& sheetState = sheet->state();
    struct Case {
        ExportFormat format;
        int limit;
    };
    for (const Case& c : {Case{ExportFormat::jpeg, 65535}, Case{ExportFormat::webp, 16383}}) {
        ExportOptions options = sheetState.options();
        options.format = c.format;
        sheetState.setOptions(options);
        const QString message = L10n::text(QStringLiteral("图片过大，%1$@ 每边最多 %2$@ 像素"), rawValue(c.format),
                                           QString::number(c.limit));
        // The message stands as soon as the format is chosen, before any save is tried.
        EXPECT_EQ(sheetState.errorMessage(), message);
        const QString path = dir.filePath(QStringLiteral("joined.") + ExportFormats::fileExtension(c.format));
        sheetState.save(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheetState.isSaving(); }, hangFence(20000)));
        // Lets events still queued after the save run, so a sheet about to close would have done
        // so before the checks.
        QApplication::processEvents();
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(state.isShowingExportSheet());
        EXPECT_EQ(view.exportSheetView(), sheet);
        EXPECT_EQ(sheet->errorText(), message);
    }

    ExportOptions png = sheetState.options();
    png.format = ExportFormat::png;
    sheetState.setOptions(png);
    // The sheet is still the one that refused WebP: choosing a format that fits must clear its
    // message.
    EXPECT_FALSE(sheetState.errorMessage());
    const QString path = dir.filePath(QStringLiteral("joined.png"));
    sheetState.save(path);
    // Saved, the sheet closes: its report reaches the combine page's message before the state goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isShowingExportSheet(); }, hangFence(60000)));
    EXPECT_EQ(QImage(path).width(), 8 * 9000 + 7 * 12);
}
