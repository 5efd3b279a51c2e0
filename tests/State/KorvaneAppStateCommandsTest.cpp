/*
 * Checks how the app state routes commands such as undo, paste, pin, save and open to the focused
 * text field or the current mode. The rig puts fakes behind the clipboard, desktop and window, and
 * lets a test set the time, the text field's focus and the key window kind as plain fields.
 * Commands go in through the state; results are read back from the editor, the combine list, the
 * fakes or the disk. Image reads, pastes and output drawings finish later, so a test waits for
 * them before reading their result.
 */
#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Combine/CombineViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "support/HangFence.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include "support/AppStateRig.h"
#include "support/ImageLoads.h"
#include "support/OutputWaits.h"
#include "support/fakes/FakeCaptureDesktop.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeMainWindowPresenter.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Reports whatever focus the test sets and records the actions it is handed in order, so a test
// can tell what went to the field and what went past it.
struct FakeTextField final : FocusedTextField {
    bool isFocused() const override { return focused; }
    void perform(StandardEditAction action) override { received.push_back(action); }
    bool focused = false;
    std::vector<StandardEditAction> received;
};

QImage solidImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(200, 40, 40));
    return image;
}

// The central state, with a clock the test moves.
struct Rig : AppStateRig {
    // The hooks capture this and read the fields when called, so a test moves the time or changes
    // the key window by assigning between commands. A Rig must therefore stay at the address it
    // was built at.
    Rig() {
        state->focusedTextField = &textField;
        state->uptime = [this] { return now; };
        state->keyWindowKind = [this] { return keyWindow; };
    }

    EditorViewModel& editor() { return state->editorVM(); }
    // The leading :: is needed because this member hides the free function of the same name.
    std::optional<ModeOutput> drawnOutput() { return ::drawnOutput(*state); }
    // Runs the event loop until the current mode's output drawings are delivered.
    bool outputsDelivered() { return waitForOutput(state->currentMode().outputJob()); }
    // The image gets a name but no source URL, so there is no file to overwrite. The toast is
    // cleared last, so a message found later comes from the command under test and not from
    // loading.
    void openDocument(QSize size = {40, 30}) {
        state->setMode(AppMode::editor);
        editor().loadImage(solidImage(size.width(), size.height()), QStringLiteral("shot.png"), std::nullopt);
        editor().setToastMessage(std::nullopt);
    }

    FakeTextField textField;
    double now = 100;
    KeyWindowKind keyWindow = KeyWindowKind::main;
};

}  // namespace

// A focused text field comes before the current mode: the commands reach it in the order issued,
// while the rotation stays on the editor's undo stack and the copy writes no picture.
TEST(KorvaneAppStateCommandsTest, FocusedTextFieldTakesEveryEditCommand) {
    Rig rig;
    rig.openDocument();
    rig.editor().rotateRight90();  // one undo step the field must not take
    rig.textField.focused = true;
    rig.state->performEditUndo();
    rig.state->performEditRedo();
    rig.state->performEditCut();
    rig.state->performEditCopy();
    rig.state->performEditPaste();
    rig.state->performEditSelectAll();
    const std::vector<StandardEditAction> expected{StandardEditAction::undo,  StandardEditAction::redo,
                                                   StandardEditAction::cut,   StandardEditAction::copy,
                                                   StandardEditAction::paste, StandardEditAction::selectAll};
    EXPECT_EQ(rig.textField.received, expected);
    EXPECT_EQ(rig.editor().document()->undoStack.size(), 1u);
    EXPECT_TRUE(rig.clipboard->written.isEmpty());
}

// The rotation turns 40 x 30 into 30 x 40. Undo moves its step to the redo stack and redo brings
// it back, so the picture copied at the end is 30 x 40.
TEST(KorvaneAppStateCommandsTest, EditCommandsWithoutTextFieldGoToTheEditor) {
    Rig rig;
    rig.openDocument();
    rig.state->performEditUndo();  // nothing to undo: no toast either
    EXPECT_FALSE(rig.editor().toastMessage().has_value());
    rig.editor().rotateRight90();
    rig.state->performEditUndo();
    EXPECT_TRUE(rig.editor().document()->undoStack.empty());
    EXPECT_EQ(rig.editor().document()->redoStack.size(), 1u);
    rig.state->performEditRedo();
    EXPECT_EQ(rig.editor().document()->undoStack.size(), 1u);
    rig.state->performEditCut();
    rig.state->performEditSelectAll();
    EXPECT_TRUE(rig.clipboard->written.isEmpty());
    rig.state->performEditCopy();
    ASSERT_TRUE(rig.outputsDelivered());
    ASSERT_EQ(rig.clipboard->written.size(), 1);
    EXPECT_EQ(rig.clipboard->written.first().size(), QSize(30, 40));
}

TEST(KorvaneAppStateCommandsTest, PasteInTheBrowserSwitchesToTheEditorFirst) {
    struct Case {
        const char* name;
        bool imageOnClipboard;
        bool documentAfter;
    };
    for (const Case& c : {Case{"image", true, true}, Case{"no image", false, false}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        if (c.imageOnClipboard) rig.clipboard->setImage(solidImage(12, 7));
        rig.state->performEditPaste();
        // Checked before any waiting: the switch happens within the command itself, even when the
        // clipboard holds no image. Only the paste finishes later.
        EXPECT_EQ(rig.state->mode(), AppMode::editor);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.editor().isPasting(); }, hangFence(20000)));
        EXPECT_EQ(rig.editor().document().has_value(), c.documentAfter);
        EXPECT_TRUE(rig.editor().toastMessage().has_value());  // opened, or no usable image
    }
}

TEST(KorvaneAppStateCommandsTest, OutputAndZoomQuestionsByModeAndDocument) {
    struct Case {
        AppMode mode;
        bool document;
        bool canExport;
        bool canZoom;
        std::optional<QSize> dimensions;
        std::pair<double, double> zoomBounds{0.1, 6.0};
    };
    const Case cases[] = {
        {AppMode::editor, false, false, false, std::nullopt},
        {AppMode::editor, true, true, true, QSize(40, 30)},
        {AppMode::browse, true, false, false, std::nullopt, {100.0 / 168, 300.0 / 168}},  // the grid's thumbnail edge
        {AppMode::combine, true, false, false, std::nullopt},
        {AppMode::collage, true, false, true, QSize(2000, 2000)},  // always zoomable; nothing to export while empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.mode).toStdString() + (c.document ? " with document" : " empty"));
        Rig rig;
        if (c.document) rig.openDocument();
        // openDocument switches to the editor, so the mode of the case has to be set after it. The
        // other modes are then asked while the editor holds a document, which must not show in
        // their answers.
        rig.state->setMode(c.mode);
        EXPECT_EQ(rig.state->canExportCurrentMode(), c.canExport);
        EXPECT_EQ(rig.state->canZoomCurrentMode(), c.canZoom);
        EXPECT_EQ(rig.state->currentModeDimensions(), c.dimensions);
        EXPECT_EQ(rig.drawnOutput().has_value(), c.canExport);
        EXPECT_EQ(rig.state->currentModeZoomBounds(), c.zoomBounds);
    }
}

TEST(KorvaneAppStateCommandsTest, ActualSizeWithinHalfAPercent) {
    Rig rig;
    rig.openDocument();
    rig.editor().setIsFitToWindow(false);
    // The values lie on both sides of the limit: 1.004 and 0.996 are off by 0.004 and count as
    // actual size, 1.006 is off by 0.006 and does not.
    for (const auto& [zoom, actual] : {std::pair{1.004, true}, {0.996, true}, {1.006, false}}) {
        rig.editor().setZoomScale(zoom);
        EXPECT_EQ(rig.state->currentModeIsActualSize(), actual) << zoom;
        EXPECT_DOUBLE_EQ(rig.state->currentModeEffectiveZoomScale(), zoom);
    }
    // Zooming in moves to the next step, so 1.006 becomes 1.25. That is not actual size, so the
    // toggle goes to 100 %, and zooming out from there leaves fitting off.
    rig.state->zoomInCurrentMode();
    EXPECT_DOUBLE_EQ(rig.editor().zoomScale(), 1.25);
    rig.state->toggleActualSizeOrFitCurrentMode();
    rig.state->zoomOutCurrentMode();
    EXPECT_FALSE(rig.state->currentModeIsFitToWindow());
}

// The debounce runs on the uptime hook. After the pin at 100, a plain request at 100.2 is refused
// but one passing true is accepted; at 100.56, 0.36 after the last accepted pin, a plain one
// passes again. That makes three.
TEST(KorvaneAppStateCommandsTest, PinDebounceAndRefusals) {
    Rig rig;
    rig.openDocument();
    EXPECT_TRUE(rig.state->pinCurrentImage(false));
    rig.now += 0.2;
    EXPECT_FALSE(rig.state->pinCurrentImage(false));
    EXPECT_TRUE(rig.state->pinCurrentImage(true));
    rig.now += 0.36;
    EXPECT_TRUE(rig.state->pinCurrentImage(false));
    // Each pin is drawn on a worker; every one of them arrives.
    ASSERT_TRUE(rig.outputsDelivered());
    EXPECT_EQ(rig.desktop.fakePins.pinCount(), 3);

    // A refusal does not move the clock of the last pin.
    rig.now += 1;
    // Each condition is tried alone: a panel as key window, then an invisible main window. The
    // time stays put until the accepted pin, or a debounce restarted by a refusal could run out
    // unnoticed.
    rig.keyWindow = KeyWindowKind::panel;
    EXPECT_FALSE(rig.state->pinCurrentImage(false));
    rig.keyWindow = KeyWindowKind::main;
    rig.window.visible = false;
    EXPECT_FALSE(rig.state->pinCurrentImage(false));
    rig.window.visible = true;
    EXPECT_TRUE(rig.state->pinCurrentImage(false));
    ASSERT_TRUE(rig.outputsDelivered());
    EXPECT_EQ(rig.desktop.fakePins.pinCount(), 4);
    EXPECT_EQ(rig.desktop.fakePins.pinnedNear.last(), QRectF());  // under the pointer, not near a region

    rig.state->setMode(AppMode::browse);
    // The clock moves on first, so that the debounce cannot be what refuses this pin.
    rig.now += 1;
    EXPECT_FALSE(rig.state->pinCurrentImage(false));  // no output
}

TEST(KorvaneAppStateCommandsTest, PinHidesTheMainWindowOnlyWhenKeptInTheTray) {
    for (const bool keep : {true, false}) {
        Rig rig;
        // The setting decides what a delivered pin does to the window: one hide is recorded with
        // it on, none with it off.
        rig.state->settings().setKeepRunningInMenuBar(keep);
        rig.openDocument();
        ASSERT_TRUE(rig.state->pinCurrentImage(false));
        ASSERT_TRUE(rig.outputsDelivered());
        EXPECT_EQ(rig.window.hidden, keep ? 1 : 0);
    }
}

TEST(KorvaneAppStateCommandsTest, ExportSheetRequests) {
    Rig rig;
    rig.openDocument();
    rig.state->presentCustomExport({QStringLiteral("t"), QStringLiteral("n"), solidImage(2, 2), {}});
    EXPECT_TRUE(rig.state->isShowingExportSheet());
    EXPECT_TRUE(rig.state->customExportPayload().has_value());
    // Closing the sheet first matters, as a flag left on would pass the next check by itself. The
    // standard request must also drop the payload, or the sheet would still hold the earlier
    // custom picture.
    rig.state->setShowingExportSheet(false);
    rig.state->presentStandardExport();
    EXPECT_TRUE(rig.state->isShowingExportSheet());
    EXPECT_FALSE(rig.state->customExportPayload().has_value());
}

TEST(KorvaneAppStateCommandsTest, SaveOfAPastedImageOpensTheExportSheet) {
    Rig rig;
    rig.state->saveOverwriteOrExport();  // nothing to export: nothing happens
    EXPECT_FALSE(rig.state->isShowingExportSheet());
    // This document has no source URL, so there is nothing to overwrite and the save falls back to
    // the export sheet.
    rig.openDocument();
    rig.state->saveOverwriteOrExport();
    EXPECT_TRUE(rig.state->isShowingExportSheet());
}

// Ctrl+S right after a drop, while the picture is still being read, saves once it has come; a read
// that fails or a mode left meanwhile saves nothing.
TEST(KorvaneAppStateCommandsTest, SaveAskedWhileThePictureIsReadActsOnceItHasCome) {
    enum class Meanwhile { nothing, leaveTheEditor };
    struct Case {
        const char* name;
        bool readable;
        Meanwhile meanwhile;
        bool saved;
    };
    for (const Case& c :
         {Case{"read", true, Meanwhile::nothing, true}, Case{"unreadable", false, Meanwhile::nothing, false},
          Case{"mode left", true, Meanwhile::leaveTheEditor, false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir temp;
        const QString file = temp.path() + QStringLiteral("/dropped.png");
        if (c.readable) {
            ASSERT_TRUE(solidImage(64, 48).save(file));
        } else {
            QFile broken(file);
            ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
            broken.write("not a picture");
        }
        const QDateTime written = QFileInfo(file).lastModified();
        Rig rig;
        rig.state->setMode(AppMode::editor);
        rig.editor().addImages({QUrl::fromLocalFile(file)});
        // The read must still be running here, or the save would act at once and the waiting would
        // go untested. Save is already offered in this state.
        ASSERT_TRUE(rig.editor().imageLoader().isLoading());
        EXPECT_TRUE(rig.state->canSaveCurrentMode());
        rig.state->saveOverwriteOrExport();
        // The mode changes after the request and before the picture is delivered, so a pending
        // save has to be dropped.
        if (c.meanwhile == Meanwhile::leaveTheEditor) rig.state->setMode(AppMode::combine);
        ASSERT_TRUE(waitForImages(rig.editor().imageLoader()));
        // The second placeholder sits inside the parentheses and its text is not known here, so
        // only the part before the first parenthesis is compared.
        const QString savedText =
            L10n::text(QStringLiteral("已覆盖保存 %1$@ (%2$@)"), QStringLiteral("dropped.png"), QString());
        const auto saved = [&] {
            return rig.editor().toastMessage().value_or(QString()).startsWith(savedText.left(savedText.indexOf(u'(')));
        };
        // The save goes on after the read, so its message is polled for. In the other cases the
        // saving flag is looked at right after the read, when a pending save would start.
        if (c.saved) {
            EXPECT_TRUE(QTest::qWaitFor(saved, hangFence(30000)))
                << rig.editor().toastMessage().value_or(QString()).toStdString();
        } else {
            // No save was started behind the read's own message.
            EXPECT_FALSE(rig.editor().isSavingOverwrite());
            EXPECT_FALSE(saved());
            EXPECT_EQ(QFileInfo(file).lastModified(), written);
        }
        EXPECT_FALSE(rig.state->isShowingExportSheet());
    }
}

TEST(KorvaneAppStateCommandsTest, ExportStartFolderInTheEditor) {
    QTemporaryDir temp;
    Rig rig;
    rig.openDocument();
    EXPECT_EQ(rig.state->defaultExportDirectoryForCurrentMode(), ImageIOHelper::picturesDirectory());
    // The URL is taken as the folder itself, not as a file whose parent is wanted. It counts only
    // if it exists: /gone was never created, so the answer falls back to the pictures folder.
    rig.editor().loadImage(solidImage(4, 4), std::nullopt, QUrl::fromLocalFile(temp.path()));
    EXPECT_EQ(rig.state->defaultExportDirectoryForCurrentMode(), temp.path());
    rig.editor().loadImage(solidImage(4, 4), std::nullopt, QUrl::fromLocalFile(temp.path() + QStringLiteral("/gone")));
    EXPECT_EQ(rig.state->defaultExportDirectoryForCurrentMode(), ImageIOHelper::picturesDirectory());

    // A file's own folder, even after the file has gone.
    const QString file = temp.path() + QStringLiteral("/sub/a.png");
    QDir().mkpath(temp.path() + QStringLiteral("/sub"));
    ASSERT_TRUE(solidImage(5, 5).save(file));
    rig.editor().loadImage(QUrl::fromLocalFile(file));
    ASSERT_TRUE(waitForImages(rig.editor().imageLoader()));
    QFile::remove(file);
    // rmdir needs an empty folder, so the file goes first. The answer is still /sub, unlike for
    // /gone above, because a picture read from a file keeps that file's folder.
    QDir().rmdir(temp.path() + QStringLiteral("/sub"));
    EXPECT_EQ(rig.state->defaultExportDirectoryForCurrentMode(), temp.path() + QStringLiteral("/sub"));
}

TEST(KorvaneAppStateCommandsTest, OutputForCloseOnlyWhenAskedAndNeverForTheBrowser) {
    struct Case {
        bool copyOnClose;
        AppMode mode;
        bool selection;
        std::optional<QSize> size;
    };
    const Case cases[] = {
        {false, AppMode::editor, false, std::nullopt},
        {true, AppMode::editor, false, QSize(40, 30)},
        {true, AppMode::editor, true, QSize(40, 30)},  // the whole canvas, not the marquee
        {true, AppMode::browse, false, std::nullopt},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.state->settings().setCopyOnClose(c.copyOnClose);
        rig.openDocument();
        // The marquee covers half of each side, so the ordinary output is 20 x 15. Checking that
        // first shows the selection is in force before the output for close is expected to ignore
        // it.
        if (c.selection) {
            rig.editor().setImageMarqueeActive(true);
            rig.editor().setImageSelection(QRectF(0, 0, 0.5, 0.5));
            ASSERT_EQ(rig.drawnOutput()->image.size(), QSize(20, 15));
        }
        rig.state->setMode(c.mode);
        const std::optional<QImage> image = rig.state->renderOutputForClose();
        EXPECT_EQ(image ? std::optional(image->size()) : std::nullopt, c.size);
    }
}

TEST(KorvaneAppStateCommandsTest, OpenInTheEditorRunsThePanelAndLoadsTheChoice) {
    QTemporaryDir temp;
    const QString file = temp.path() + QStringLiteral("/pick.png");
    ASSERT_TRUE(solidImage(9, 6).save(file));
    Rig rig;
    rig.state->setMode(AppMode::editor);
    std::optional<OpenPanelRequest> asked;
    QList<QUrl> answer;
    // The hook keeps the request and returns the current value of answer, so an empty list plays a
    // cancelled panel and a later assignment plays a choice.
    rig.state->runOpenPanel = [&](const OpenPanelRequest& request) {
        asked = request;
        return answer;
    };
    rig.state->openFilesForCurrentMode();  // cancelled
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->title, L10n::text(QStringLiteral("打开图片")));
    EXPECT_FALSE(asked->allowsMultiple);
    EXPECT_FALSE(rig.editor().document().has_value());
    answer = {QUrl::fromLocalFile(file)};
    rig.state->openFilesForCurrentMode();
    ASSERT_TRUE(waitForImages(rig.editor().imageLoader()));
    ASSERT_TRUE(rig.editor().document().has_value());
    EXPECT_EQ(rig.editor().document()->sourceURL, QUrl::fromLocalFile(file));
}

// File count and current mode decide together: no files leave the mode alone, one goes to the
// browser, two go to combine unless the collage is open. The mode is checked without waiting, so
// the paths need not lead to real files.
TEST(KorvaneAppStateCommandsTest, IncomingFilesChooseTheMode) {
    const QList<QUrl> one{QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))};
    const QList<QUrl> two{QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")),
                          QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))};
    struct Case {
        AppMode before;
        QList<QUrl> urls;
        AppMode after;
    };
    const Case cases[] = {
        {AppMode::editor, {}, AppMode::editor},   {AppMode::collage, one, AppMode::browse},
        {AppMode::editor, two, AppMode::combine}, {AppMode::collage, two, AppMode::collage},
        {AppMode::browse, two, AppMode::combine},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.state->setMode(c.before);
        rig.state->handleIncomingURLs(c.urls);
        EXPECT_EQ(rig.state->mode(), c.after) << rawValue(c.before).toStdString() << " " << c.urls.size();
    }
}

TEST(KorvaneAppStateCommandsTest, CombineModeRoutesEveryCommandToItsList) {
    Rig rig;
    QTemporaryDir dir;
    QList<QUrl> files;
    for (const char* name : {"a.png", "b.png"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        solidImage(30, 20).save(path, "PNG");
        files << QUrl::fromLocalFile(path);
    }
    CombineViewModel& combine = rig.state->combineVM();
    // Callbacks handed to this scheduler are dropped, so nothing the list delays through it can
    // run in the middle of the checks.
    combine.scheduler = [](int, QObject*, std::function<void()>) {};
    rig.state->setMode(AppMode::combine);
    EXPECT_FALSE(rig.state->canExportCurrentMode());
    EXPECT_FALSE(rig.state->canZoomCurrentMode());
    EXPECT_FALSE(rig.drawnOutput());

    // Several files opened from outside arrive in the combine list.
    rig.state->setMode(AppMode::editor);
    rig.state->handleIncomingURLs(files);
    EXPECT_EQ(rig.state->mode(), AppMode::combine);
    ASSERT_TRUE(waitForImages(combine.imageLoader()));
    ASSERT_EQ(combine.items().size(), 2u);
    EXPECT_TRUE(rig.state->canExportCurrentMode());
    EXPECT_TRUE(rig.state->canZoomCurrentMode());
    // The pictures are stacked with a gap of 12: 20 + 12 + 20 gives a height of 52, and the width
    // stays 30.
    EXPECT_EQ(rig.state->currentModeDimensions(), QSize(30, 52));
    EXPECT_EQ(rig.state->defaultExportDirectoryForCurrentMode(), QDir(dir.path()).absolutePath());

    // The open command asks for several pictures and appends them.
    std::optional<OpenPanelRequest> asked;
    // The file returned is already in the list, yet the count goes from 2 to 3: a duplicate
    // becomes an item of its own.
    rig.state->runOpenPanel = [&](const OpenPanelRequest& request) {
        asked = request;
        return QList<QUrl>{files.first()};
    };
    rig.state->openFilesForCurrentMode();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->allowsMultiple);
    ASSERT_TRUE(waitForImages(combine.imageLoader()));
    EXPECT_EQ(combine.items().size(), 3u);

    rig.clipboard->setImage(solidImage(30, 20));
    rig.state->performEditPaste();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !combine.isPasting(); }, hangFence(20000)));
    EXPECT_EQ(combine.items().size(), 4u);

    rig.state->copyCurrentOutput();
    ASSERT_TRUE(rig.outputsDelivered());
    ASSERT_FALSE(rig.clipboard->written.isEmpty());
    // Four pictures and three gaps make 80 + 36 = 116.
    EXPECT_EQ(rig.clipboard->written.last().size(), QSize(30, 4 * 20 + 3 * 12));

    rig.state->zoomInCurrentMode();
    EXPECT_FALSE(rig.state->currentModeIsFitToWindow());
    rig.state->toggleActualSizeOrFitCurrentMode();
    EXPECT_TRUE(rig.state->currentModeIsActualSize());

    // This drawing is the reference for size: the output on close and the document handed to the
    // editor both have to match it.
    const auto pinned = rig.drawnOutput();
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->name, QStringLiteral("korvane_combine.png"));

    rig.state->settings().setCopyOnClose(true);
    EXPECT_EQ(rig.state->renderOutputForClose()->size(), pinned->image.size());

    // The editor receives a drawn output, so the mode and the document are read only after the
    // wait. The output's name comes along as the document's display name.
    rig.state->sendCombineToEditor();
    ASSERT_TRUE(rig.outputsDelivered());
    EXPECT_EQ(rig.state->mode(), AppMode::editor);
    ASSERT_TRUE(rig.editor().document());
    EXPECT_EQ(rig.editor().document()->displayName(), QStringLiteral("korvane_combine.png"));
    EXPECT_EQ(rig.editor().document()->originalImage.size(), pinned->image.size());
    EXPECT_TRUE(rig.editor().toastMessage().has_value());
}
