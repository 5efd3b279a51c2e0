// The chat screenshot privacy review as a person runs it in the main window, with real keys and
// clicks through the X server and the real recogniser: open a chat screenshot, take the blur tool,
// open the chat privacy page, apply, export; the names are unreadable in the file written and the
// messages still readable.
#include "Platform/Recognition/SharedTextRecognizer.h"
#include "Platform/Recognition/TextRecognizer.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/Common/ExportSheetView.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Editor/ChatReviewPage.h"
#include "Views/Editor/EditorInspectorView.h"
#include "Views/Editor/InspectorDetailPage.h"
#include "Views/MainWindow.h"
#include "Views/MainWindowView.h"
#include "support/ChatScreenshots.h"
#include "support/InterfaceStallWatch.h"
#include "support/TempDir.h"
#include "support/XTools.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using XTools::movePointer;
using XTools::waitUntil;
using XTools::xdotool;

bool clickOn(const QWidget* widget) {
    if (!widget || !widget->isVisible() || !movePointer(widget->mapToGlobal(widget->rect().center()))) return false;
    xdotool({"click", "1"});
    return true;
}

void press(const char* keys) { xdotool({"key", keys}); }

// The editor window with `source` opened through the open panel and the blur tool taken, its
// inspector showing the chat privacy entry; null when it could not get there.
EditorInspectorView* openWithBlurTool(KorvaneAppState& state, MainWindow& window, const QString& source) {
    state.setMode(AppMode::editor);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window, 20000)) return nullptr;
    // The file chosen in the open panel.
    state.runOpenPanel = [source](const OpenPanelRequest&) { return QList<QUrl>{QUrl::fromLocalFile(source)}; };
    press("ctrl+o");
    if (!waitUntil([&] { return !state.editorVM().displayedImage().isNull(); }, 60000)) return nullptr;
    press("b");
    auto* inspector = window.findChild<EditorInspectorView*>();
    if (!inspector ||
        !waitUntil([&] { return inspector->chatReviewEntry() && inspector->chatReviewEntry()->isVisible(); }))
        return nullptr;
    return inspector;
}

}  // namespace

TEST(MainWindowChatPrivacyXTest, OpenBlurChatPrivacyApplyExport) {
    TempHome home;
    const ChatScreenshots::Screenshot shot = ChatScreenshots::make(ChatScreenshots::Layout::group, {1920, 1080});
    const QString source = home.file(QStringLiteral("chat.png"));
    ASSERT_TRUE(shot.image.save(source));
    const QString exported = home.file(QStringLiteral("exported.png"));

    KorvaneAppState state(false);
    MainWindow window(state);
    EditorInspectorView* inspector = openWithBlurTool(state, window, source);
    ASSERT_NE(inspector, nullptr);
    EditorViewModel& editor = state.editorVM();
    ASSERT_TRUE(clickOn(inspector->chatReviewEntry()));
    ASSERT_TRUE(waitUntil([&] { return editor.chatReview() != nullptr; }));

    // The scan runs; "应用" is ready once it has found something to cover.
    StudioBorderedButton* apply = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        apply = window.findChild<StudioBorderedButton*>(QStringLiteral("applyButton"));
        return apply && apply->isVisible() && apply->isEnabled();
        },
        600000));
    ASSERT_TRUE(clickOn(apply));
    ASSERT_TRUE(waitUntil([&] { return editor.chatReview() == nullptr; }));

    press("ctrl+e");
    ASSERT_TRUE(
        waitUntil([&] { return window.view()->exportSheetView() && window.view()->exportSheetView()->isVisible(); }));
    // The file chosen in the save panel.
    window.view()->exportSheetView()->setSavePanel(
        [&](const QString&, ExportFormat, const QString&, QWidget*) { return exported; });
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.view()->exportSheetView(), 20000));
    press("Return");
    // The sheet goes once the file is written and the editor has said so.
    ASSERT_TRUE(waitUntil([&] { return window.view()->exportSheetView() == nullptr; }, 60000));
    const QImage written(exported);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), shot.image.size());

    TextRecognizer& recognizer = SharedTextRecognizer::instance();
    const auto before = recognizer.recognize(shot.image, {});
    const auto after = recognizer.recognize(written, {});
    ASSERT_TRUE(before && after);
    const ChatScreenshots::Reading reading = ChatScreenshots::compare(shot, before->text, after->text);
    EXPECT_EQ(reading.namesNotReadBefore, QStringList());
    EXPECT_EQ(reading.namesStillRead, QStringList());
    EXPECT_EQ(reading.messagesLost, QStringList());
    EXPECT_GE(reading.messagesReadBefore, int(shot.messages.size()) / 2);
}

// A scrolling capture 20,000 rows tall: the scan works off the interface thread, so the window goes
// on answering (the pointer moving over the canvas) while it runs and when its result comes; leaving
// the review mid-scan stops it and applies nothing. No event's handling may stall the interface
// thread, which a scan run on it would for tens of seconds (the speed itself is the benchmark's).
TEST(MainWindowChatPrivacyXTest, ATallCaptureIsScannedWithoutHoldingTheWindow) {
    TempHome home;
    const QImage tall = ChatScreenshots::make(ChatScreenshots::Layout::bubbles, {1170, 20000}).image;
    const QString source = home.file(QStringLiteral("tall.png"));
    ASSERT_TRUE(tall.save(source));

    KorvaneAppState state(false);
    MainWindow window(state);
    EditorInspectorView* inspector = openWithBlurTool(state, window, source);
    ASSERT_NE(inspector, nullptr);
    EditorViewModel& editor = state.editorVM();

    const QPoint canvas = window.mapToGlobal(window.rect().center());
    int pointerMoves = 0;
    const auto scanDone = [&] {
        // The pointer crosses the canvas all along: X events to answer.
        movePointer(canvas + QPoint(pointerMoves++ % 40, 0));
        return editor.chatReview() && !editor.chatReview()->busy();
    };

    // Left mid-scan: the review goes at once, the scan stops, nothing is covered.
    ASSERT_TRUE(clickOn(inspector->chatReviewEntry()));
    ASSERT_TRUE(waitUntil([&] { return editor.chatReview() != nullptr; }));
    InterfaceStallWatch watch;
    ASSERT_TRUE(waitUntil(
        [&] {
        scanDone();
        return editor.chatReview()->progress() > 0.2;
        },
        600000));
    ASSERT_TRUE(editor.chatReview()->busy());
    const QPointer<ChatReview> left = editor.chatReview();
    auto* page = window.findChild<InspectorDetailPage*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(clickOn(page->backButton()));
    ASSERT_TRUE(waitUntil([&] { return editor.chatReview() == nullptr; }));
    const auto annotations = [&] { return editor.document() ? editor.document()->annotations.size() : 0; };
    const auto before = annotations();
    // Gone, the review can hand nothing more over.
    ASSERT_TRUE(waitUntil([&] { return left.isNull(); }));
    EXPECT_EQ(annotations(), before);
    const std::string whileLeaving = watch.summary();
    EXPECT_FALSE(watch.stalled()) << whileLeaving;

    // Scanned to the end: the window answers throughout, the result included.
    ASSERT_TRUE(waitUntil([&] { return inspector->chatReviewEntry() && inspector->chatReviewEntry()->isVisible(); }));
    ASSERT_TRUE(clickOn(inspector->chatReviewEntry()));
    ASSERT_TRUE(waitUntil([&] { return editor.chatReview() != nullptr; }));
    watch.reset();
    ASSERT_TRUE(waitUntil(scanDone, 900000));
    QApplication::processEvents();  // what the result changed is drawn
    EXPECT_FALSE(editor.chatReview()->regions().empty());
    std::printf("tall capture: %s while scanning and leaving, %s over a whole scan and its result (%d pointer moves)\n",
                whileLeaving.c_str(), watch.summary().c_str(), pointerMoves);
    EXPECT_FALSE(watch.stalled()) << watch.summary();
}
