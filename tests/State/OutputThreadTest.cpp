// Copy, pin, drag, send and the export sheet draw a mode's full-size output on a worker: the
// interface thread never decodes or draws it.
#include "Engine/OutputThreadRecord.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Collage/CollageViewModel.h"
#include "State/Combine/CombineViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "State/ExportSheetState.h"
#include "State/KorvaneAppState.h"
#include "support/AppStateRig.h"
#include "support/HangFence.h"
#include "support/SolidPictures.h"
#include "support/TempDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int waitMs = hangFence(30000);

struct Rig : AppStateRig {
    Rig() {
        state->keyWindowKind = [] { return KeyWindowKind::main; };
    }

    // Pictures on disk in the mode: read back from their files when the output is drawn.
    bool fill(AppMode mode) {
        const QList<QUrl> files = writeSolidPictures(home.path(), 4, QSize(120, 90), 10);
        if (files.isEmpty()) return false;
        state->setMode(mode);
        switch (mode) {
        case AppMode::collage:
            state->collageVM().addImages(files);
            return QTest::qWaitFor([&] { return state->collageVM().cells().size() == 4; }, waitMs);
        case AppMode::combine:
            state->combineVM().addImages(files);
            return QTest::qWaitFor([&] { return state->combineVM().items().size() == 4; }, waitMs);
        case AppMode::browse:
            state->handleIncomingURLs({files.first()});
            return QTest::qWaitFor([&] { return state->browseVM().focusedItem().has_value(); }, waitMs);
        case AppMode::editor:
            state->editorVM().loadImage(QImage(files.first().toLocalFile()), QStringLiteral("p.png"), std::nullopt);
            return state->editorVM().document().has_value();
        }
        return false;
    }

    TempHome home;
};

// A command and what shows it was done.
struct Command {
    const char* name;
    std::function<std::function<bool()>(Rig&)> run;
};

const Command commands[] =
    {
        {"copy",
         [](Rig& rig) {
    rig.state->performEditCopy();
    return std::function<bool()>([&rig] { return !rig.clipboard->written.isEmpty(); });
         }},
        {"pin",
         [](Rig& rig) {
    rig.state->pinCurrentImage(true);
    return std::function<bool()>([&rig] { return rig.desktop.fakePins.pinCount() == 1; });
         }},
              {"drag",
               [](Rig& rig) {
    auto dragged = std::make_shared<bool>(false);
    rig.state->renderCurrentOutputForPinOrDrag(
        [dragged](const ModeOutput& output) { *dragged = !output.image.isNull(); });
    return std::function<bool()>([dragged] { return *dragged; });
               }},
    {"export sheet",
     [](Rig& rig) {
    auto sheet = std::make_shared<ExportSheetState>(rig.state->exportSheetRequest(), &rig.state->settings(),
                                                    rig.state->clipboard());
    sheet->appear();
    // The sheet is up before its picture is; a combine's PNG is drawn band by band for the estimate.
    EXPECT_FALSE(sheet->renderedImage());
    return std::function<bool()>(
        [sheet] { return !sheet->isEstimating() && (sheet->renderedImage() || sheet->estimatedResult()); });
     }},
    };

}  // namespace

TEST(OutputThreadTest, EveryModesOutputIsDrawnOnAWorkerForEachCommand) {
    for (const AppMode mode : {AppMode::collage, AppMode::combine, AppMode::browse, AppMode::editor}) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(command.name) + " in " + rawValue(mode).toStdString());
            Rig rig;
            ASSERT_TRUE(rig.fill(mode));
            OutputThreadRecord::reset();
            const std::function<bool()> done = command.run(rig);
            ASSERT_TRUE(QTest::qWaitFor(done, waitMs));
            EXPECT_GE(OutputThreadRecord::drawings(), 1);
            EXPECT_EQ(OutputThreadRecord::interfaceThreadDrawings(), 0);
        }
    }
}

TEST(OutputThreadTest, SendingToTheEditorDrawsOnAWorker) {
    const std::pair<AppMode, std::function<void(KorvaneAppState&)>> sends[] =
        {
            {AppMode::collage, [](KorvaneAppState& state) { state.sendCollageToEditor(); }},
            {AppMode::combine, [](KorvaneAppState& state) { state.sendCombineToEditor(); }},
            // A plain file goes to the editor's own loader; a selection is cut from the output.
            {AppMode::browse,
             [](KorvaneAppState& state) {
        state.browseVM().setViewerSelectionRect(QRectF(0, 0, 0.5, 0.5));
        state.sendBrowseSelectionToEditor();
             }},
    };
    for (const auto& [mode, send] : sends) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        Rig rig;
        ASSERT_TRUE(rig.fill(mode));
        OutputThreadRecord::reset();
        send(*rig.state);
        // Nothing moves until the picture is there.
        EXPECT_EQ(rig.state->mode(), mode);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.state->mode() == AppMode::editor; }, waitMs));
        EXPECT_TRUE(rig.state->editorVM().document());
        EXPECT_GE(OutputThreadRecord::drawings(), 1);
        EXPECT_EQ(OutputThreadRecord::interfaceThreadDrawings(), 0);
    }
}

// The record itself: the copy made when the window closes cannot wait, is drawn where it is asked
// for, and is seen there.
TEST(OutputThreadTest, TheRecordSeesADrawingOnTheInterfaceThread) {
    Rig rig;
    ASSERT_TRUE(rig.fill(AppMode::collage));
    OutputThreadRecord::reset();
    ASSERT_TRUE(rig.state->currentMode().renderOutput());
    EXPECT_EQ(OutputThreadRecord::interfaceThreadDrawings(), 1);
}

// A drawing cancelled before it ends delivers nothing, and the progress goes away.
TEST(OutputThreadTest, ACancelledDrawingDeliversNothing) {
    Rig rig;
    ASSERT_TRUE(rig.fill(AppMode::combine));
    OutputJob& job = rig.state->combineVM().outputJob();
    bool delivered = false;
    std::atomic_bool release = false;
    job.start(OutputRender{QStringLiteral("held"),
                           [&release](const RenderProgress& progress) -> OutputRender::Result {
                               while (!release.load()) QThread::msleep(1);
                               if (!progress(1, 2)) return std::unexpected(QString());
                               return QImage(4, 4, QImage::Format_RGBA8888_Premultiplied);
                           }},
              [&delivered](const OutputRender::Result&, const QString&) { delivered = true; });
    EXPECT_TRUE(job.isRunning());
    EXPECT_TRUE(rig.state->currentOutputProgress().has_value());
    job.cancel();
    EXPECT_FALSE(rig.state->currentOutputProgress().has_value());
    release = true;
    OutputJob::pool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}
