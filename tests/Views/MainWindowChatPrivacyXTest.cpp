// The chat screenshot privacy review as a person runs it in the main window, with real keys and
// clicks through the X server and the real recogniser: open a chat screenshot, take the blur tool,
// open the chat privacy page, apply, export; the names are unreadable in the file written and the
// messages still readable.
#include "Models/L10n.h"
#include "Platform/Recognition/SharedTextRecognizer.h"
#include "Platform/Recognition/TextRecognizer.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/Common/ExportSheetView.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Editor/ChatReviewInspector.h"
#include "Views/Editor/ChatReviewPage.h"
#include "Views/Editor/EditorInspectorView.h"
#include "Views/Editor/InspectorDetailPage.h"
#include "Views/MainWindow.h"
#include "Views/MainWindowView.h"
#include "support/ChatScreenshots.h"
#include "support/InterfaceStallWatch.h"
#include "support/TempDir.h"
#include "support/ToolkitChats.h"
#include "support/XTools.h"
#include "support/XvfbSession.h"
#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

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
    if (!QTest::qWaitForWindowActive(&window, hangFence(20000))) return nullptr;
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

// Scans `source` in the open editor window, applies what the review picked and exports the picture
// through the export sheet into `exported`; false where a step did not come. `pendingShown`, when
// given, gets the panel's count of candidates waiting once the scan is done.
bool reviewAndExport(KorvaneAppState& state, MainWindow& window, const QString& source, const QString& exported,
                     QString* pendingShown = nullptr) {
    EditorInspectorView* inspector = openWithBlurTool(state, window, source);
    if (!inspector) return false;
    EditorViewModel& editor = state.editorVM();
    if (!clickOn(inspector->chatReviewEntry()) || !waitUntil([&] { return editor.chatReview() != nullptr; }))
        return false;
    // The scan runs; "应用" is ready once it has found something to cover.
    StudioBorderedButton* apply = nullptr;
    if (!waitUntil(
            [&] {
        apply = window.findChild<StudioBorderedButton*>(QStringLiteral("applyButton"));
        return apply && apply->isVisible() && apply->isEnabled();
            },
            600000))
        return false;
    if (pendingShown) {
        auto* panel = window.findChild<ChatReviewInspector*>();
        if (!panel) return false;
        *pendingShown = panel->pendingCount()->text();
    }
    if (!clickOn(apply) || !waitUntil([&] { return editor.chatReview() == nullptr; })) return false;

    press("ctrl+e");
    if (!waitUntil([&] { return window.view()->exportSheetView() && window.view()->exportSheetView()->isVisible(); }))
        return false;
    // The file chosen in the save panel.
    window.view()->exportSheetView()->setSavePanel(
        [&](const QString&, ExportFormat, const QString&, QWidget*) { return exported; });
    if (!QTest::qWaitForWindowActive(window.view()->exportSheetView(), hangFence(20000))) return false;
    press("Return");
    // The sheet goes once the file is written and the editor has said so.
    return waitUntil([&] { return window.view()->exportSheetView() == nullptr; }, 60000);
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
    ASSERT_TRUE(reviewAndExport(state, window, source, exported));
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

namespace {

// What a covering did to each thing shown on a chat, by the share of its ink changed: all of it,
// some, none.
QStringList coveringOf(const ChatSet::Chat& chat, const QImage& output) {
    QStringList verdicts;
    const auto judge = [&](const QString& what, const QRect& box) {
        const double share = ChatSet::changed(chat.image, output, box);
        const char* verdict = share >= 0.98 ? "covered" : share > 0 ? "touched" : "kept";
        verdicts.append(
            QStringLiteral("%1 (%2,%3) %4").arg(what).arg(box.x()).arg(box.y()).arg(QLatin1String(verdict)));
    };
    for (const QRect& avatar : chat.avatars) judge(QStringLiteral("avatar"), avatar);
    for (const ChatSet::Text& name : chat.names) judge(QStringLiteral("name ") + name.text, name.rect);
    if (chat.title) judge(QStringLiteral("title ") + chat.title->text, chat.title->rect);
    for (const QRect& r : chat.messages) judge(QStringLiteral("message"), r);
    for (const QRect& r : chat.timestamps) judge(QStringLiteral("timestamp"), r);
    for (const QRect& r : chat.photos) judge(QStringLiteral("photo"), r);
    for (const QRect& r : chat.emoji) judge(QStringLiteral("emoji"), r);
    return verdicts;
}

}  // namespace

// Chats drawn by Tk and grabbed from an X screen, a light desktop group chat and a light phone
// group chat, reviewed through the window (open, blur tool, chat privacy, apply, export): the file
// written covers what the editor's own review covers on the same picture, every avatar and name,
// and leaves every message, timestamp and photo as it was (the title may wait for the user); the
// panel counts as many candidates waiting as the editor's own review has.
TEST(MainWindowChatPrivacyXTest, ToolkitChatsCoveredAsTheEditorCoversThem) {
    const ToolkitChats::Spec layouts[] = {
        {"desktop-group", "light", "round", 0, "grey", "slight"},
        {"phone-group", "light", "square", 8, "rgb", "slight"},
    };
    TempHome home;
    std::vector<ChatSet::Chat> chats;
    {
        // Tk draws on a screen of its own, tall enough for the phone, without a window manager.
        XvfbSession screen(
            XvfbSession::Options{.withWindowManager = false, .screenSize = QStringLiteral("1200x2600x24")});
        ASSERT_TRUE(screen.isRunning());
        QTemporaryDir scratch;
        for (const ToolkitChats::Spec& layout : layouts) {
            std::optional<ChatSet::Chat> chat = ToolkitChats::make(layout, scratch);
            ASSERT_TRUE(chat) << ToolkitChats::nameOf(layout) << ": Tk could not draw it";
            chats.push_back(std::move(*chat));
        }
    }

    for (std::size_t i = 0; i < chats.size(); ++i) {
        const std::string what = ToolkitChats::nameOf(layouts[i]);
        const ChatSet::Chat& chat = chats[i];
        const QString source = home.file(QStringLiteral("chat%1.png").arg(i));
        const QString exported = home.file(QStringLiteral("exported%1.png").arg(i));
        ASSERT_TRUE(chat.image.save(source)) << what;

        // The editor's own review of the same picture, without a window.
        FakeClipboard clipboard;
        EditorViewModel editor(clipboard, SharedTextRecognizer::instance());
        editor.loadImage(QImage(source), QStringLiteral("chat"), std::nullopt);
        editor.startChatReview(true);
        ASSERT_TRUE(waitUntil([&] { return editor.chatReview() && !editor.chatReview()->busy(); }, 600000)) << what;
        const auto pending = std::ranges::count_if(editor.chatReview()->enabledRegions(), &ChatRegion::pending);
        editor.finishChatReview(true);
        const std::optional<QImage> reviewed = editor.renderExportImage(true);
        ASSERT_TRUE(reviewed) << what;

        KorvaneAppState state(false);
        MainWindow window(state);
        QString pendingShown;
        ASSERT_TRUE(reviewAndExport(state, window, source, exported, &pendingShown)) << what;
        const QImage written(exported);
        ASSERT_EQ(written.size(), chat.image.size()) << what;
        // What the review leaves waiting the panel says, as many as the editor's own review leaves.
        EXPECT_EQ(pendingShown, L10n::text(QStringLiteral("待确认 %1$@ 处"), QString::number(pending))) << what;
        std::printf("%s: %s\n", what.c_str(), pendingShown.toUtf8().constData());

        const QStringList expected = coveringOf(chat, *reviewed);
        const auto text = [](const QStringList& verdicts) { return verdicts.join(u'\n').toStdString(); };
        EXPECT_EQ(text(coveringOf(chat, written)), text(expected)) << what;
        // A title may wait for the user; the rest is decided.
        for (const QString& verdict : expected) {
            if (verdict.startsWith(QStringLiteral("title"))) continue;
            const bool identity =
                verdict.startsWith(QStringLiteral("avatar")) || verdict.startsWith(QStringLiteral("name"));
            EXPECT_TRUE(verdict.endsWith(identity ? QStringLiteral("covered") : QStringLiteral("kept")))
                << what << ": " << verdict.toStdString();
        }
    }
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
