/*
 * Runs the capture coordinator on fake desktop parts and checks what the user would notice: files,
 * clipboard, toasts, windows, tray menu, hot keys and quitting. A rig attaches the fakes to a real
 * application state and starts the coordinator; its helpers then trigger a capture or work the
 * overlay and wait on the event loop until it settles. Captures run partly after trigger()
 * returns, so a check that comes too early would see the old state. Settings are changed through
 * the real store, and results are read from the counters and lists the fakes keep.
 */
#include "support/fakes/FakeCaptureDesktop.h"
#include "Models/AppMode.h"
#include "Models/L10n.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Capture/CaptureOverlayViewState.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "State/Capture/TrayMenuEntry.h"
#include "support/TempDir.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeMainWindowPresenter.h"
#include "support/HangFence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

// A coordinator on the fake desktop, saving into a private folder, with no waits.
struct Rig {
    // Settings and the zero delay come before start(), and the desktop is attached before it too,
    // since starting already uses the desktop: the tray, the hot keys and the recogniser are
    // checked by tests that do nothing else first.
    Rig() {
        L10n::setLanguage(InterfaceLanguage::simplifiedChinese);  // the texts as the code writes them
        auto fakeClipboard = std::make_unique<FakeClipboard>();
        // Taken before the move below hands the fake to the state, which owns it from then on.
        clipboard = fakeClipboard.get();
        state = std::make_unique<KorvaneAppState>(false, std::move(fakeClipboard));
        settings().setSaveDirectoryPath(home.file(QStringLiteral("shots")));
        coordinator().windowCaptureDelayMs = 0;
        coordinator().attachDesktop(desktop);
        coordinator().windows().registerMainWindow(&mainWindow);
        coordinator().start();
    }
    // Runs while the members still exist, so the coordinator can still be told that the main
    // window leaves.
    ~Rig() {
        coordinator().windows().unregisterMainWindow(&mainWindow);
        L10n::setLanguage(languageBefore);
    }

    CaptureSettingsStore& settings() { return state->settings(); }
    CaptureCoordinator& coordinator() { return state->captureCoordinator(); }
    // QDir sorts by name unless told otherwise, so tests can compare the list directly. Hidden
    // files are left out, and a folder that does not exist gives an empty list.
    QStringList savedFiles() const { return QDir(home.file(QStringLiteral("shots"))).entryList(QDir::Files); }

    // Triggers and waits until the capture has ended (or the overlay is up, for overlay actions).
    void run(CaptureActionKind kind) {
        // An ASSERT that fails here returns from run() only; the calling test goes on to its own
        // checks.
        coordinator().trigger(kind);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !coordinator().isCapturing(); }, hangFence(5000)));
    }
    // Compares with the count from before the trigger, so a second call in one test waits for a
    // new overlay. It returns a value, and ASSERT works only in functions that return void, hence
    // the EXPECT.
    CaptureOverlayViewState& openOverlay(CaptureActionKind kind) {
        const int before = desktop.overlaysMade;
        coordinator().trigger(kind);
        EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.overlaysMade > before; }, hangFence(5000)));
        return *desktop.lastView;
    }
    // The drag selects 200 × 150 at (100, 100), the size many checks below expect. The button is
    // released before the action, so the selection is finished. Returning only after the capture
    // has ended lets callers read the clipboard and the folder directly.
    void selectAndAct(CaptureOverlayViewState& view, CaptureOverlayAction action) {
        view.mouseDown(QPointF(100, 100), {}, 1);
        view.mouseDragged(QPointF(300, 250), {});
        view.mouseUp(QPointF(300, 250), {});
        view.executeAction(action);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !coordinator().isCapturing(); }, hangFence(5000)));
    }

    // Filled in before the constructor's body changes the language.
    InterfaceLanguage languageBefore = L10n::language();
    TempHome home;
    FakeCaptureDesktop desktop;
    FakeClipboard* clipboard = nullptr;
    FakeMainWindowPresenter mainWindow;
    // Last member, so the first destroyed: the coordinator is gone before the desktop and the main
    // window it refers to.
    std::unique_ptr<KorvaneAppState> state;
};

}  // namespace

TEST(CaptureCoordinatorTest, FullScreenAutoSaveNumbersEachFileAndKeepsThePixels) {
    Rig rig;
    // The template takes the width, the height and a running number, so two captures of the 1600 ×
    // 1000 screen give names ending in _1 and _2 instead of one file written twice.
    rig.settings().setFilenameTemplate(QStringLiteral("shot_{w}x{h}_{n}"));
    rig.settings().setAutoSaveToDisk(true);
    rig.settings().setOpenInEditorAfterCapture(false);
    rig.desktop.titledWindowShown = true;

    rig.run(CaptureActionKind::fullscreen);
    rig.run(CaptureActionKind::fullscreen);

    EXPECT_EQ(rig.savedFiles(),
              (QStringList{QStringLiteral("shot_1600x1000_1.png"), QStringLiteral("shot_1600x1000_2.png")}));
    const QImage saved(rig.home.file(QStringLiteral("shots/shot_1600x1000_2.png")));
    ASSERT_EQ(saved.size(), QSize(1600, 1000));
    // The centre pixel, read back from the second file, shows that the image went through saving
    // unchanged and was not merely created at the right size.
    EXPECT_EQ(saved.pixelColor(800, 500), QColor(30, 140, 90));
    EXPECT_EQ(rig.desktop.toasts.last(), QStringLiteral("已复制并保存 shot_1600x1000_2.png"));
    EXPECT_EQ(rig.desktop.symbols.last(), QStringLiteral("checkmark.circle.fill"));
    // Not going to the editor, the windows hidden for the capture stay hidden.
    EXPECT_FALSE(rig.desktop.titledWindowShown);
    EXPECT_FALSE(rig.desktop.keptHidden);
    // Copying was not switched on here, so these two writes rest on the setting's default.
    EXPECT_EQ(rig.clipboard->written.size(), 2);
}

// The grab's screen-sized buffer is kept for a burst of captures, not for the idle time after.
TEST(CaptureCoordinatorTest, GivesTheGrabBufferBackOnceACaptureIsOver) {
    Rig rig;
    rig.settings().setOpenInEditorAfterCapture(false);
    // Set before the capture and kept short, so the release comes well within the wait.
    rig.coordinator().grabBufferKeptFor = std::chrono::milliseconds(50);
    rig.run(CaptureActionKind::fullscreen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.desktop.source.memoryReleases > 0; }, hangFence(10000)));
}

TEST(CaptureCoordinatorTest, DirectCaptureFollowsTheAutomaticSettings) {
    // Each row gives three switches and a folder state, then what must follow. The floating toast
    // is the desktop's own, the other one belongs to the editor, and a capture can produce both,
    // as in the last row.
    struct Case {
        const char* name;
        bool copy, save, editor, saveFolderWritable;
        const char* floatingToast;  // "" = none
        const char* editorToast;    // "" = editor not opened
        int filesSaved;
    };
    const Case cases[] = {
        {"defaults", true, false, true, true, "", "已载入截屏 1600 × 1000（已复制）", 0},
        {"editor, nothing copied", false, false, true, true, "", "已载入截屏 1600 × 1000", 0},
        {"editor from the saved file", false, true, true, true, "", "已截屏并保存 Shot.png", 1},
        {"copy only", true, false, false, true, "已复制截图到剪贴板", "", 0},
        {"save only", false, true, false, true, "已保存 Shot.png", "", 1},
        {"nothing", false, false, false, true, "", "", 0},
        {"failed save is said", false, true, false, false, "保存截图失败，请检查目标目录权限", "", 0},
        {"failed save still opens the editor", true, true, true, false, "保存截图失败，请检查目标目录权限",
         "已载入截屏 1600 × 1000（已复制）", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.settings().setFilenameTemplate(QStringLiteral("Shot"));
        rig.settings().setAutoCopyToClipboard(c.copy);
        rig.settings().setAutoSaveToDisk(c.save);
        rig.settings().setOpenInEditorAfterCapture(c.editor);
        // A plain file stands where a parent folder would be needed, so blocker/shots cannot be
        // created. Unlike permission bits, this also holds for a process running as root.
        if (!c.saveFolderWritable) {
            QFile blocker(rig.home.file(QStringLiteral("blocker")));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            rig.settings().setSaveDirectoryPath(rig.home.file(QStringLiteral("blocker/shots")));
        }
        rig.run(CaptureActionKind::fullscreen);

        // Joining the toasts compares the whole list at once: a second, unexpected toast would add
        // a "|" and its text.
        EXPECT_EQ(rig.desktop.toasts.join(u'|'), QString::fromUtf8(c.floatingToast));
        EXPECT_EQ(rig.clipboard->written.size(), c.copy ? 1 : 0);
        EXPECT_EQ(rig.savedFiles().size(), c.filesSaved);
        // An empty C string begins with its terminating zero, so the first character tells whether
        // the row expects the editor.
        const bool opened = *c.editorToast != 0;
        EXPECT_EQ(rig.state->mode() == AppMode::editor, opened);
        EXPECT_EQ(rig.mainWindow.presented, opened ? 1 : 0);
        if (opened) {
            EditorViewModel& editor = rig.state->editorVM();
            // A saved capture opens from its file, read off the interface thread.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.imageLoader().isLoading(); }, hangFence(5000)));
            EXPECT_EQ(editor.toastMessage().value_or(QString()), QString::fromUtf8(c.editorToast));
            ASSERT_TRUE(editor.document().has_value());
            EXPECT_EQ(editor.document()->currentImage.size(), QSize(1600, 1000));
            const std::optional<QUrl> source = editor.document()->sourceURL;
            // The document has a source file only when one was really written. In the last row
            // saving was asked for but failed, so the image opens without a source.
            EXPECT_EQ(source.has_value(), c.filesSaved > 0);
            if (source) EXPECT_EQ(QFileInfo(source->toLocalFile()).fileName(), QStringLiteral("Shot.png"));
        }
    }
}

// A save that fails while writing the file (the disk full, or here the process's file size limit)
// says so with the reason, and nothing half-written stays behind.
TEST(CaptureCoordinatorTest, ASaveFailingWhileWritingSaysWhy) {
    Rig rig;
    rig.settings().setFilenameTemplate(QStringLiteral("Shot"));
    rig.settings().setAutoCopyToClipboard(false);
    rig.settings().setAutoSaveToDisk(true);
    rig.settings().setOpenInEditorAfterCapture(false);
    // The folder exists beforehand, so the failure comes from writing the file and not from making
    // the folder.
    ASSERT_TRUE(QDir().mkpath(rig.home.file(QStringLiteral("shots"))));
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // return an error, so it has to be set before the limit is lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = before;
    // Only the soft limit is lowered, because an ordinary process may raise it again up to the
    // hard one. Of the 64 bytes a PNG needs 57 for its signature (8), IHDR (25), the IDAT frame
    // (12) and IEND (12), which leaves 7 for the pixels of a whole screen.
    tiny.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    rig.run(CaptureActionKind::fullscreen);
    // The limit and the handler apply to the whole process, so both are put back before any check
    // runs. A failed wait inside run() does not skip this.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_EQ(rig.desktop.toasts.size(), 1);
    const QString toast = rig.desktop.toasts.front();
    // The fixed part is 7 characters long, so a size above 8 means that at least two characters of
    // reason follow it.
    EXPECT_TRUE(toast.startsWith(QStringLiteral("保存截图失败：")) && toast.size() > 8) << toast.toStdString();
    EXPECT_EQ(rig.desktop.symbols.last(), QStringLiteral("exclamationmark.triangle.fill"));
    // Hidden files are included because a temporary file may have a name with a leading dot.
    EXPECT_TRUE(QDir(rig.home.file(QStringLiteral("shots"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(CaptureCoordinatorTest, OneCaptureAtATimeButTheMainWindowAlwaysAnswers) {
    Rig rig;
    // The open overlay keeps the coordinator busy for the rest of the test, until the right click.
    CaptureOverlayViewState& view = rig.openOverlay(CaptureActionKind::areaOrWindow);
    rig.coordinator().trigger(CaptureActionKind::fullscreen);
    QCoreApplication::processEvents();  // whatever that trigger queued
    EXPECT_EQ(rig.desktop.overlaysMade, 1);
    EXPECT_TRUE(rig.coordinator().isCapturing());

    rig.coordinator().trigger(CaptureActionKind::openMainWindow);
    EXPECT_EQ(rig.mainWindow.presented, 1);

    view.rightMouseDown();  // cancels
    EXPECT_FALSE(rig.coordinator().isCapturing());
    // One grab, the overlay's own: the refused full-screen capture did not touch the screen.
    EXPECT_TRUE(rig.desktop.source.grabbed.size() == 1);
}

TEST(CaptureCoordinatorTest, OpenMainWindowHidesTheFrontWindowOnlyWhenKeptInTheTray) {
    Rig rig;
    // In front and visible, the window is hidden by the command as long as the tray keeps the
    // program reachable.
    rig.mainWindow.activeAndVisible = true;
    rig.coordinator().trigger(CaptureActionKind::openMainWindow);
    EXPECT_EQ(rig.mainWindow.hidden, 1);
    rig.settings().setKeepRunningInMenuBar(false);
    rig.coordinator().trigger(CaptureActionKind::openMainWindow);
    // Without the tray the same command presents the window, and the hidden count stays at 1 from
    // the first call.
    EXPECT_EQ(rig.mainWindow.presented, 1);
    EXPECT_EQ(rig.mainWindow.hidden, 1);
}

TEST(CaptureCoordinatorTest, RepeatWithoutARegionSaysSoAndStaysReady) {
    Rig rig;
    rig.coordinator().trigger(CaptureActionKind::repeatLastArea);
    // Checked without running the event loop: with no region stored, the answer is given inside
    // trigger() and the coordinator is free at once.
    EXPECT_FALSE(rig.coordinator().isCapturing());
    EXPECT_EQ(rig.desktop.toasts, QStringList{QStringLiteral("暂无上次截屏区域记录")});
    EXPECT_EQ(rig.desktop.symbols, QStringList{QStringLiteral("info.circle")});
    EXPECT_TRUE(rig.desktop.source.grabbed.isEmpty());
}

TEST(CaptureCoordinatorTest, CancelAndFailureBringHiddenWindowsBack) {
    Rig rig;
    rig.desktop.titledWindowShown = true;
    rig.openOverlay(CaptureActionKind::areaOrWindow).rightMouseDown();
    EXPECT_TRUE(rig.desktop.titledWindowShown);
    EXPECT_FALSE(rig.coordinator().isCapturing());

    // The screen source still counts as readable, so a failing monitor gives an ordinary failure
    // toast and no permission alert.
    rig.desktop.source.fakeMonitors.first().fails = true;
    rig.run(CaptureActionKind::fullscreen);
    EXPECT_TRUE(rig.desktop.titledWindowShown);
    EXPECT_EQ(rig.desktop.symbols.last(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(rig.desktop.permissionAlerts, 0);

    // An unreadable source leads to the permission alert instead. The alert counter adds up over
    // both calls, so it reads 1 and then 2.
    rig.desktop.source.readable = false;
    rig.run(CaptureActionKind::areaOrWindow);
    EXPECT_EQ(rig.desktop.permissionAlerts, 1);
    rig.run(CaptureActionKind::timer);
    EXPECT_EQ(rig.desktop.permissionAlerts, 2);
    // The timer capture finds out about the missing permission before counting down, so the user
    // does not wait for nothing.
    EXPECT_EQ(rig.desktop.countdowns, 0);
    EXPECT_TRUE(rig.desktop.titledWindowShown);
}

// The frozen screen is taken once the desktop says the hidden windows left the screen, not after a
// set time; a desktop that answers late holds the capture until then, one that never answers only
// up to the limit, and that is said in the log. Nothing hidden, nothing waited for.
TEST(CaptureCoordinatorTest, HidingWaitsForTheDesktopsAnswerWithinABound) {
    // A row with answers set lets the fake desktop reply by itself. Otherwise the test replies
    // after answerAfter, or not at all. overlayAfter is the moment on the fake clock when the
    // overlay may first appear.
    struct Case {
        const char* name;
        bool windowShown;
        bool answers;
        std::optional<std::chrono::milliseconds> answerAfter;  // none: never
        std::chrono::milliseconds overlayAfter;
        bool warned;
    };
    using namespace std::chrono_literals;
    const Case cases[] = {
        {"answers at once", true, true, 0ms, 0ms, false},
        {"answers late", true, false, 120ms, 120ms, false},
        {"never answers", true, false, std::nullopt, 500ms, true},
        {"nothing shown", false, false, std::nullopt, 0ms, false},
    };
    // Static because the handler below must convert to a plain function pointer, which a lambda
    // capturing a local cannot do. It therefore outlives a case and is cleared for each one.
    static QStringList warnings;
    // The handler is process-wide, so the previous one is kept and installed again after the loop.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) warnings << text;
        });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        Rig rig;
        rig.desktop.titledWindowShown = c.windowShown;
        rig.desktop.answersHiding = c.answers;
        rig.coordinator().trigger(CaptureActionKind::areaOrWindow);
        // The trigger runs on the next turn of the event loop.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
            return rig.desktop.hiddenAnswer || rig.desktop.overlaysMade > 0 || rig.desktop.time.pendingCount() > 0;
            },
            hangFence(5000)));
        std::chrono::milliseconds elapsed{0};
        // Takes a moment counted from the start and moves the clock by the difference. For the
        // late answer the steps are 119 ms and then 1 ms, for the missing one 499 ms and then 1
        // ms.
        const auto advanceTo = [&](std::chrono::milliseconds to) {
            rig.desktop.time.advance(to - elapsed);
            elapsed = to;
        };
        // One millisecond before the expected moment there must be no overlay yet. Rows that
        // expect it at once have no such moment to look at.
        if (c.overlayAfter > 0ms) {
            advanceTo(c.overlayAfter - 1ms);
            EXPECT_EQ(rig.desktop.overlaysMade, 0) << "the screen was frozen before the windows went";
        }
        // The late answer is given by hand once the clock reaches it. In the other rows the clock
        // goes to overlayAfter, which for the silent desktop is the 500 ms limit.
        if (c.answerAfter && rig.desktop.hiddenAnswer) {
            advanceTo(*c.answerAfter);
            rig.desktop.hiddenAnswer();
        } else {
            advanceTo(c.overlayAfter);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.desktop.overlaysMade == 1; }, hangFence(5000)));
        // Looks for one phrase of the log, so unrelated warnings do not disturb the result.
        EXPECT_EQ(!warnings.filter(QStringLiteral("still on the screen")).isEmpty(), c.warned);
        // An answer after the limit changes nothing.
        if (rig.desktop.hiddenAnswer) rig.desktop.hiddenAnswer();
        EXPECT_EQ(rig.desktop.overlaysMade, 1);
        // Cancels the overlay, so the capture is over before the rig is taken down.
        rig.desktop.lastView->rightMouseDown();
    }
    qInstallMessageHandler(previous);
}

TEST(CaptureCoordinatorTest, OverlayActionsRouteTheCropAndRememberTheRegion) {
    struct Case {
        CaptureOverlayAction action;
        const char* toast;
        int imagesCopied;
        int filesSaved;
    };
    // Each row expects one image on the clipboard, saving and editing included. The edit row has
    // no floating toast.
    const Case cases[] = {
        {CaptureOverlayAction::copy, "已复制截图到剪贴板", 1, 0},
        {CaptureOverlayAction::quickSave, "已保存 Shot.png", 1, 1},
        {CaptureOverlayAction::edit, "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        Rig rig;
        rig.settings().setFilenameTemplate(QStringLiteral("Shot"));
        // The overlay opens as the argument is evaluated, and selectAndAct() returns only after
        // the chosen action has run its course.
        rig.selectAndAct(rig.openOverlay(CaptureActionKind::areaOrWindow), c.action);
        EXPECT_EQ(rig.desktop.toasts.join(u'|'), QString::fromUtf8(c.toast));
        EXPECT_EQ(rig.clipboard->written.size(), c.imagesCopied);
        EXPECT_EQ(rig.savedFiles().size(), c.filesSaved);
        ASSERT_TRUE(rig.settings().lastCaptureRegion().has_value());
        // value(0) gives a null image when nothing was copied, so a missing copy fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(rig.clipboard->written.value(0).size(), QSize(200, 150));
    }
}

TEST(CaptureCoordinatorTest, RepeatCapturesTheRememberedRegionAgain) {
    Rig rig;
    rig.settings().setOpenInEditorAfterCapture(false);
    rig.selectAndAct(rig.openOverlay(CaptureActionKind::areaOrWindow), CaptureOverlayAction::copy);
    // The first capture stored the region when its action ran, so the repeat needs no overlay and
    // run() can simply wait for the end.
    rig.run(CaptureActionKind::repeatLastArea);
    ASSERT_EQ(rig.clipboard->written.size(), 2);
    // The second image has the size of the 200 × 150 selection and not that of the screen.
    EXPECT_EQ(rig.clipboard->written[1].size(), QSize(200, 150));
}

TEST(CaptureCoordinatorTest, TextCaptureCopiesTheTextAndCountsCharacters) {
    Rig rig;
    // Kept ready from the start: the first text capture finds the recogniser loaded.
    EXPECT_EQ(rig.desktop.recognizer.keepReadies(), 1);
    // The toast counts what a reader sees as characters: 8 in the first line with its space, 1 for
    // the line break and 1 for the emoji, which gives 10. The emoji is two code points, so
    // counting those would give 11.
    rig.desktop.recognizer.setResult(
        FakeTextRecognizer::textOf({QStringLiteral("你好 world"), QStringLiteral("👍🏽")}));
    rig.selectAndAct(rig.openOverlay(CaptureActionKind::ocr), CaptureOverlayAction::ocr);
    EXPECT_EQ(rig.clipboard->writtenTexts, QStringList{QStringLiteral("你好 world\n👍🏽")});
    EXPECT_EQ(rig.desktop.toasts, QStringList{QStringLiteral("已复制识别文本（10 字）")});
    EXPECT_GE(rig.desktop.recognizer.warmUps(), 1);

    // An empty result is reported but not copied, so the text from the first capture stays on the
    // clipboard and the number of texts remains 1.
    rig.desktop.recognizer.setResult(RecognizedText{});
    rig.selectAndAct(rig.openOverlay(CaptureActionKind::ocr), CaptureOverlayAction::ocr);
    EXPECT_EQ(rig.desktop.toasts.last(), QStringLiteral("未识别到有效文字"));
    EXPECT_EQ(rig.clipboard->writtenTexts.size(), 1);
}

TEST(CaptureCoordinatorTest, HotKeysFollowTheSettingsAndTriggerCaptures) {
    Rig rig;
    const auto registered = rig.desktop.hotkeyManager->registeredActions();
    // Every combination in the settings gets registered, so the numbers agree before anything is
    // changed.
    EXPECT_EQ(registered.size(), std::size_t(rig.settings().hotkeys().size()));
    // Clearing a hot key takes effect inside the setter, without a restart or a turn of the event
    // loop.
    rig.settings().setHotkey(std::nullopt, CaptureActionKind::areaOrWindow);
    const auto after = rig.desktop.hotkeyManager->registeredActions();
    EXPECT_EQ(std::count(after.begin(), after.end(), CaptureActionKind::areaOrWindow), 0);
    // One is added to the smaller side rather than subtracted from the other, because these sizes
    // are unsigned.
    EXPECT_EQ(after.size() + 1, registered.size());

    // Pressing a grabbed combination starts its capture.
    ASSERT_FALSE(rig.desktop.hotkeyBackend->grabbed.empty());
    // Takes whichever combination comes first, so the test does not depend on which action that
    // is. The wait below therefore accepts an overlay, the main window, a countdown or a toast.
    const auto [keycode, modifiers] = *rig.desktop.hotkeyBackend->grabbed.begin();
    rig.desktop.hotkeyBackend->press(keycode, modifiers);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
        return rig.desktop.overlaysMade > 0 || rig.mainWindow.presented > 0 || rig.desktop.countdowns > 0 ||
               !rig.desktop.toasts.isEmpty();
        },
        hangFence(5000)));
}

TEST(CaptureCoordinatorTest, TrayFollowsTheSettingAndItsMenuIsReadAnewEachTime) {
    Rig rig;
    ASSERT_TRUE(rig.desktop.trayEntries);
    // Asks for the entries on each call, so every comparison sees the menu as it would open at
    // that moment.
    const auto titles = [&] {
        QStringList result;
        for (const TrayMenuEntry& entry : rig.desktop.trayEntries())
            result.append(entry.isSeparator() ? "—" : entry.title);
        return result;
    };
    // The positions checked here are used as indexes below: 3 is full screen, 4 the timer, 5 the
    // repeat, 7 the main window and 8 the settings. A new entry shifts those after it.
    EXPECT_EQ(titles(), (QStringList{"区域 / 窗口截屏", "滚动截图", "OCR 文字识别", "全屏截屏", "延时截屏 (3 秒)",
                                     "重复上次区域", "—", "打开 Korvane 主窗口", "设置…", "—", "退出 Korvane"}));
    EXPECT_FALSE(rig.desktop.trayEntries()[5].enabled);  // no region yet
    EXPECT_EQ(rig.desktop.trayEntries()[0].shortcut,
              rig.settings().hotkey(CaptureActionKind::areaOrWindow)->keySequence());

    rig.settings().setTimerDelaySeconds(5);
    // A default record is enough, since the menu entry asks only whether a region is stored.
    rig.settings().setLastCaptureRegion(CaptureRegionRecord{});
    EXPECT_EQ(rig.desktop.trayEntries()[4].title, QStringLiteral("延时截屏 (5 秒)"));
    EXPECT_TRUE(rig.desktop.trayEntries()[5].enabled);

    // Items act: full screen captures, the main window item only shows.
    rig.mainWindow.activeAndVisible = true;
    // The hot key command would hide a window that is in front; the menu entry presents it all the
    // same.
    rig.desktop.trayEntries()[7].action();
    EXPECT_EQ(rig.mainWindow.presented, 1);
    EXPECT_EQ(rig.mainWindow.hidden, 0);
    rig.desktop.trayEntries()[3].action();
    // The grab is part of the condition because "not capturing" alone could also be true before
    // the capture has begun.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !rig.coordinator().isCapturing() && rig.desktop.source.grabbed.size() == 1; }, hangFence(5000)));

    // Switching the setting off takes the tray and its entries away, and switching it on again
    // makes a new tray, which is why two were made in the end.
    rig.settings().setKeepRunningInMenuBar(false);
    EXPECT_FALSE(rig.desktop.trayEntries);
    rig.settings().setKeepRunningInMenuBar(true);
    EXPECT_TRUE(rig.desktop.trayEntries);
    EXPECT_EQ(rig.desktop.traysMade, 2);
}

TEST(CaptureCoordinatorTest, PinsGetTheCropAndCloseOrOpenAsTheSettingsSay) {
    Rig rig;
    rig.selectAndAct(rig.openOverlay(CaptureActionKind::areaOrWindow), CaptureOverlayAction::pin);
    ASSERT_EQ(rig.desktop.fakePins.pinnedNear.size(), 1);
    // The pin receives the selected rectangle itself, so it can appear where the region was.
    EXPECT_EQ(rig.desktop.fakePins.pinnedNear.first().size(), QSizeF(200, 150));
    const auto entries = rig.desktop.trayEntries();
    // While a pin is open, an entry to close all pins takes position 8 and pushes the settings
    // down. Once it has been used the settings are back at 8.
    ASSERT_EQ(entries[8].title, QStringLiteral("关闭全部贴图 (1)"));
    entries[8].action();
    EXPECT_EQ(rig.desktop.fakePins.pinCount(), 0);
    EXPECT_EQ(rig.desktop.trayEntries()[8].title, QStringLiteral("设置…"));

    // A closed pin's image is copied only with copy-on-close.
    const QImage pinned(QSize(40, 30), QImage::Format_RGBA8888_Premultiplied);
    // Counted afresh because the capture above may already have copied something; what matters is
    // the change from here on.
    const int copiedBefore = int(rig.clipboard->written.size());
    rig.settings().setCopyOnClose(false);
    rig.desktop.fakePins.onCloseImage(pinned);
    EXPECT_EQ(rig.clipboard->written.size(), copiedBefore);
    rig.settings().setCopyOnClose(true);
    rig.desktop.fakePins.onCloseImage(pinned);
    EXPECT_EQ(rig.clipboard->written.size(), copiedBefore + 1);

    // Copying is on, but nothing was copied for the pin: no copied mark.
    rig.desktop.fakePins.onOpenInEditor(pinned);
    EXPECT_EQ(rig.state->editorVM().toastMessage().value_or(QString()), QStringLiteral("已载入截屏 40 × 30"));
    EXPECT_EQ(rig.state->mode(), AppMode::editor);
}

TEST(CaptureCoordinatorTest, SettingsOpenAtTheAskedTabOrLeaveTheAboutPage) {
    Rig rig;
    int opened = 0;
    // The hook stands in for opening the real window and counts each request, whichever way it
    // came.
    rig.coordinator().windows().openSettingsWindowHook = [&] { ++opened; };
    rig.coordinator().windows().openSettings(SettingsTab::about);
    EXPECT_EQ(rig.settings().selectedSettingsTab(), SettingsTab::about);
    rig.desktop.trayEntries()[8].action();  // "设置…"
    // Opened without a tab of its own, the window leaves the about page for the general one. Any
    // other tab stays, as the save tab does below.
    EXPECT_EQ(rig.settings().selectedSettingsTab(), SettingsTab::general);
    rig.coordinator().windows().openSettings(SettingsTab::save);
    rig.coordinator().windows().openSettings();
    EXPECT_EQ(rig.settings().selectedSettingsTab(), SettingsTab::save);
    // Four requests: the about tab, the tray entry, the save tab and the call without a tab.
    EXPECT_EQ(opened, 4);
}

TEST(CaptureCoordinatorTest, EveryQuitPathAsksOnceAndQuitsOnce) {
    using Reply = TerminationReply;
    // The paths end in two ways: the menu and the complete quit call quitApplication, while the
    // session end returns its answer to the caller. Each entry returns only what it was told
    // directly.
    const struct {
        const char* path;
        std::function<bool(Rig&)> quit;  // true when the path itself answers "quit"
    } paths[] =
        {
            {"tray menu",
             [](Rig& rig) {
        rig.desktop.trayEntries().last().action();
        return false;
             }},
            {"quit completely",
             [](Rig& rig) {
        rig.coordinator().quitProtocol().quitAppCompletely();
        return false;
             }},
      {"session end", [](Rig& rig) { return rig.coordinator().quitProtocol().answerSessionEnd(); }},
      };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.path);
        Rig rig;
        int asked = 0;
        int quits = 0;
        rig.coordinator().quitProtocol().scrollTerminationHook = [&](QuitProtocol::LaterAnswer) {
            ++asked;
            return Reply::now;
        };
        rig.coordinator().quitProtocol().quitApplication = [&] { ++quits; };
        const bool answered = path.quit(rig);
        EXPECT_EQ(asked, 1);
        // Adds both ways of quitting. The session end must not call quitApplication as well, or
        // the sum would be 2.
        EXPECT_EQ(quits + int(answered), 1);
        EXPECT_TRUE(rig.coordinator().quitProtocol().isExplicitQuitRequested);
    }
}

TEST(CaptureCoordinatorTest, TheScrollingCaptureCanRefuseOrAnswerLater) {
    using Reply = TerminationReply;
    Rig rig;
    int quits = 0;
    rig.coordinator().quitProtocol().quitApplication = [&] { ++quits; };
    // Quitting from the question on: launch requests wait meanwhile, and are taken again when refused.
    QList<bool> quitting;
    QObject::connect(&rig.coordinator().quitProtocol(), &QuitProtocol::quittingChanged,
                     [&](bool now) { quitting.append(now); });
    // Without a hook there is nothing to ask, so the reply is to quit now.
    EXPECT_EQ(rig.coordinator().quitProtocol().scrollTerminationReply({}), Reply::now);  // no scrolling capture

    rig.coordinator().quitProtocol().scrollTerminationHook = [](QuitProtocol::LaterAnswer) { return Reply::cancel; };
    rig.coordinator().quitProtocol().quitAppCompletely();
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(rig.coordinator().quitProtocol().isExplicitQuitRequested);
    // A refusal undoes the quitting state, so listeners see it begin and end within the one call.
    EXPECT_EQ(quitting, (QList<bool>{true, false}));
    EXPECT_FALSE(rig.coordinator().quitProtocol().answerSessionEnd());
    // Cleared so that the later comparison covers only the quits from here on.
    quitting.clear();

    // "Later": nothing until the answer; asking again meanwhile waits for the same answer.
    QuitProtocol::LaterAnswer answer;
    int asked = 0;
    // The callback is moved out to the test, which can then answer long after the hook has
    // returned. Each new question replaces it.
    rig.coordinator().quitProtocol().scrollTerminationHook = [&](QuitProtocol::LaterAnswer later) {
        ++asked;
        answer = std::move(later);
        return Reply::later;
    };
    rig.coordinator().quitProtocol().quitAppCompletely();
    rig.coordinator().quitProtocol().quitAppCompletely();
    // The second request joined the first: the hook ran once although quitting was asked for
    // twice.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(rig.coordinator().quitProtocol().isQuitting());
    answer(false);  // the save before quitting failed: keep running
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(rig.coordinator().quitProtocol().isExplicitQuitRequested);
    EXPECT_FALSE(rig.coordinator().quitProtocol().isQuitting());

    // The refusal has ended the earlier round, so this asks the hook again and fills answer with a
    // new callback.
    rig.coordinator().quitProtocol().quitAppCompletely();
    answer(true);
    answer(true);  // a stray second answer changes nothing
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(rig.coordinator().quitProtocol().isQuitting());
    // One round that was refused and one that went through. Neither the repeated request nor the
    // stray answer added a change.
    EXPECT_EQ(quitting, (QList<bool>{true, false, true}));

    // The session end waits in place for the answer.
    QTimer::singleShot(10, [&] { answer(true); });
    // This call does not return until it has an answer, so the timer had to be set before it. The
    // event loop runs meanwhile, and the lambda uses the callback that answer holds when the timer
    // fires.
    EXPECT_TRUE(rig.coordinator().quitProtocol().answerSessionEnd());
}

TEST(CaptureCoordinatorTest, QuitWaitsForTheSaveUnderWay) {
    Rig rig;
    rig.settings().setAutoSaveToDisk(true);
    rig.settings().setOpenInEditorAfterCapture(false);
    int quits = 0;
    // Starts at -1, which no folder listing can give, so a quit that never came is not mistaken
    // for one with no files.
    qsizetype filesAtQuit = -1;
    rig.coordinator().quitProtocol().quitApplication = [&] {
        ++quits;
        filesAtQuit = rig.savedFiles().size();
    };
    // Asked right after the grab, while the file is being written.
    rig.desktop.source.onGrab = [&] {
        // The zero timer puts the quit on a later turn of the event loop, so the grab returns
        // first and the capture goes on to its save.
        QTimer::singleShot(0, [&] { rig.coordinator().quitProtocol().quitAppCompletely(); });
    };
    // Requests are refused from the quit on, not only once the file is written.
    std::optional<int> quitsWhenQuitting;
    QObject::connect(&rig.coordinator().quitProtocol(), &QuitProtocol::quittingChanged, [&](bool quitting) {
        // Keeps the number of quits at the moment quitting began. The 0 expected below means that
        // it was announced before the application was told to quit.
        if (quitting) quitsWhenQuitting = quits;
    });
    rig.coordinator().trigger(CaptureActionKind::fullscreen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quits > 0; }, hangFence(5000)));
    EXPECT_EQ(quits, 1);
    // The file was already in the folder when quitApplication ran, so the quit did wait for the
    // save.
    EXPECT_EQ(filesAtQuit, 1);
    EXPECT_EQ(quitsWhenQuitting, std::optional<int>(0));
    EXPECT_TRUE(rig.coordinator().quitProtocol().isQuitting());
}

TEST(CaptureCoordinatorTest, CloseAndQuitShortcutsHideInTrayModeAndOtherwiseCloseOrQuit) {
    // With the tray kept, both commands hide the window. Without it the close command closes and
    // the quit command quits. What gets copied depends on the command and not on the tray.
    const struct {
        bool keepInTray;
        bool quitCommand;
        int hidden, closed, quits;
        bool copied;  // the output on close, for closing only
    } cases[] = {
        {true, false, 1, 0, 0, true},
        {true, true, 1, 0, 0, false},
        {false, false, 0, 1, 0, true},
        {false, true, 0, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tray " << c.keepInTray << " quit " << c.quitCommand);
        Rig rig;
        rig.settings().setKeepRunningInMenuBar(c.keepInTray);
        QImage output(4, 3, QImage::Format_ARGB32);
        output.fill(Qt::red);
        // The window needs an image to give, otherwise an empty clipboard would say nothing in the
        // two quit rows.
        rig.mainWindow.output = output;
        int quits = 0;
        rig.coordinator().quitProtocol().quitApplication = [&] { ++quits; };
        rig.coordinator().windows().handleMainWindowCloseOrQuitShortcut(c.quitCommand);
        EXPECT_EQ(rig.mainWindow.hidden, c.hidden);
        EXPECT_EQ(rig.mainWindow.closed, c.closed);
        EXPECT_EQ(quits, c.quits);
        // In tray mode the quit shortcut must not count as an explicit quit, because the program
        // keeps running.
        EXPECT_EQ(rig.coordinator().quitProtocol().isExplicitQuitRequested, c.quits == 1);
        EXPECT_EQ(!rig.clipboard->written.isEmpty(), c.copied);
    }
}

TEST(CaptureCoordinatorTest, CloseWindowClosesOurOtherWindowsOrHandlesTheMainWindow) {
    // Result, settings and panel windows close through the callback they are given. For the main
    // window, or no window of ours, the main window is handled instead, which in tray mode means
    // hiding it.
    const struct {
        KeyWindowKind kind;
        int closedItself, mainHidden;
    } cases[] = {
        {KeyWindowKind::result, 1, 0}, {KeyWindowKind::settings, 1, 0}, {KeyWindowKind::panel, 1, 0},
        {KeyWindowKind::main, 0, 1},   {KeyWindowKind::none, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Rig rig;  // keeps running in the tray by default
        int closedItself = 0;
        rig.coordinator().windows().closeActiveWindowFromMenu(c.kind, [&] { ++closedItself; });
        EXPECT_EQ(closedItself, c.closedItself);
        EXPECT_EQ(rig.mainWindow.hidden, c.mainHidden);
        EXPECT_EQ(rig.mainWindow.closed, 0);
    }
}

TEST(CaptureCoordinatorTest, MainWindowPinOnlyForAShownMainWindowWithoutAPanelInFront) {
    const struct {
        KeyWindowKind keyWindow;
        bool registered, visible, allowed;
    } cases[] = {
        {KeyWindowKind::main, true, true, true},     {KeyWindowKind::main, true, false, false},
        {KeyWindowKind::none, false, false, true},  // no main window known: nothing to hold it back
        {KeyWindowKind::panel, true, true, false},   {KeyWindowKind::result, true, true, false},
        {KeyWindowKind::settings, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.keyWindow) << " registered " << c.registered << " visible "
                                        << c.visible);
        Rig rig;
        rig.mainWindow.visible = c.visible;
        // The rig has registered the window already, so rows without one take it out again. The
        // rig's destructor then repeats the call.
        if (!c.registered) rig.coordinator().windows().unregisterMainWindow(&rig.mainWindow);
        EXPECT_EQ(rig.coordinator().windows().canTriggerMainWindowPin(c.keyWindow), c.allowed);
    }

    Rig rig;
    QImage image(8, 6, QImage::Format_ARGB32);
    rig.coordinator().pinImage(image, QRectF(10, 20, 8, 6));
    // Without a place to appear near, the pins receive a null rectangle.
    rig.coordinator().pinImage(image, std::nullopt);
    EXPECT_EQ(rig.desktop.fakePins.pinnedNear, (QList<QRectF>{QRectF(10, 20, 8, 6), QRectF()}));
}

// A capture saved into the folder the browser shows is listed as it is saved, not only when the
// folder watcher speaks; one saved elsewhere lists nothing.
TEST(CaptureCoordinatorTest, ACaptureSavedIntoTheBrowsedFolderIsListedAtOnce) {
    // The second round is the counterpart: a save into another folder must not make the browser
    // list anything.
    for (const bool browsingTheSaveFolder : {true, false}) {
        SCOPED_TRACE(browsingTheSaveFolder);
        Rig rig;
        rig.settings().setAutoSaveToDisk(true);
        rig.settings().setOpenInEditorAfterCapture(false);
        const QString folder = rig.home.file(browsingTheSaveFolder ? QStringLiteral("shots") : QStringLiteral("other"));
        ASSERT_TRUE(QDir().mkpath(folder));
        BrowseViewModel& browse = rig.state->browseVM();
        browse.openDirectory(QUrl::fromLocalFile(folder), std::nullopt, false);
        // The first listing has to be over, otherwise it could be mistaken for the one the save
        // starts.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !browse.isListingFolder(); }, hangFence(5000)));
        std::optional<bool> listingWhenSaved;
        // Qt calls slots in the order they were connected, so a listing started by an earlier
        // connection already shows here. The value is taken inside the signal, before the event
        // loop could bring word from a folder watcher.
        QObject::connect(&rig.coordinator(), &CaptureCoordinator::captureSaved, &browse, [&](const QString& path) {
            EXPECT_EQ(QFileInfo(path).absolutePath(), rig.home.file(QStringLiteral("shots")));
            listingWhenSaved = browse.isListingFolder();
        });
        rig.run(CaptureActionKind::fullscreen);
        // The saved signal may come after run() has returned, so it is waited for before the
        // optional is read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return listingWhenSaved.has_value(); }, hangFence(5000)));
        EXPECT_EQ(*listingWhenSaved, browsingTheSaveFolder);
        if (browsingTheSaveFolder) {
            // The listing itself finishes later; the folder was empty before, so the one item is
            // the new capture.
            EXPECT_TRUE(QTest::qWaitFor([&] { return browse.filteredItems().size() == 1; }, hangFence(5000)));
        }
    }
}
