/*
 * Checks which export request the app state offers and how the sheet built from it comes and goes.
 * The fixture shows the main window's view over an app state; the tests change the mode or load a
 * picture and read the request back, or set the state's showing flag and look for the sheet in the
 * view. A custom payload overrides the mode's request until the sheet has closed, after which the
 * mode's own request is back.
 */
#include "Models/L10n.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/Common/ExportSheetView.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/MainWindowView.h"
#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MainWindowExportSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(1240, 820);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, hangFence(5000)));
    }
    // Declared before the view, which is built on it: members are destroyed in reverse order, so
    // the state outlives the view.
    KorvaneAppState state{false, std::make_unique<FakeClipboard>()};
    MainWindowView view{state};
};

TEST_F(MainWindowExportSheetTest, TitlesAndNamesFollowTheModeAndTheDocument) {
    struct Case {
        AppMode mode;
        const char* title;
        const char* name;
    };
    for (const Case& c : {Case{AppMode::browse, "导出浏览图片", "korvane_browse"},
                          Case{AppMode::editor, "导出编辑图片", "korvane_edit"},
                          Case{AppMode::combine, "导出拼图图片", "korvane_combine"},
                          Case{AppMode::collage, "导出拼贴图片", "korvane_collage"}}) {
        state.setMode(c.mode);
        const ExportSheetRequest request = state.exportSheetRequest();
        EXPECT_EQ(request.title, L10n::text(QString::fromUtf8(c.title)));
        EXPECT_EQ(request.defaultFileName, QString::fromUtf8(c.name));
        EXPECT_FALSE(request.defaultDirectory.isEmpty());
    }
    state.setMode(AppMode::editor);
    QImage picture(50, 20, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::blue);
    // With no name given, the request falls back to the localized placeholder instead of the
    // mode's "korvane_edit", which is for an editor without a picture.
    state.editorVM().loadImage(picture, std::nullopt, std::nullopt);
    ExportSheetRequest unnamed = state.exportSheetRequest();
    EXPECT_EQ(unnamed.defaultFileName, L10n::text(QStringLiteral("未命名图片")));
    EXPECT_EQ(unnamed.imageDimensions, QSize(50, 20));
    // The render callback runs on a worker: it draws the document as it was when the sheet asked,
    // whatever the editor holds by then.
    state.editorVM().loadImage(picture.scaled(60, 30), QStringLiteral("later.png"), std::nullopt);
    ASSERT_TRUE(unnamed.renderImage());
    EXPECT_EQ(unnamed.renderImage()->size(), QSize(50, 20));
    // A fresh request follows the live document, and a name the document has is used as it stands,
    // extension included.
    EXPECT_EQ(state.exportSheetRequest().defaultFileName, "later.png");
}

TEST_F(MainWindowExportSheetTest, ACustomRequestServesOneShowing) {
    state.setMode(AppMode::collage);
    QImage picture(70, 40, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::red);
    // The payload's callback writes to this local by reference, so it must not be called once the
    // test body has ended.
    QStringList heard;
    state.setCustomExportPayload(
        CustomExportPayload{"Custom", "custom_name", picture, [&](const QString& m) { heard << m; }});
    state.setShowingExportSheet(true);
    // The sheet exists as soon as the flag is set, with no event loop turn between. This pointer
    // must not be used after the copy, which closes the sheet.
    ExportSheetView* sheet = view.exportSheetView();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->state().request().title, "Custom");
    EXPECT_EQ(sheet->state().request().imageDimensions, QSize(70, 40));
    sheet->copyButton()->click();
    // The copy waits for the picture, drawn on a worker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 1; }, hangFence(20000)));
    QApplication::processEvents();
    EXPECT_FALSE(state.isShowingExportSheet());
    EXPECT_FALSE(state.customExportPayload());
    EXPECT_EQ(view.exportSheetView(), nullptr);
    // The collage title instead of "Custom" shows that the payload was used up by the one showing.
    EXPECT_EQ(state.exportSheetRequest().title, L10n::text(QStringLiteral("导出拼贴图片")));

    // Cancelling closes the sheet the same way.
    state.setShowingExportSheet(true);
    ASSERT_NE(view.exportSheetView(), nullptr);
    QTest::keyClick(view.exportSheetView(), Qt::Key_Escape);
    EXPECT_FALSE(state.isShowingExportSheet());
    EXPECT_EQ(view.exportSheetView(), nullptr);
}

}  // namespace
