// The window while a mode's output is made: copy, pin, drag and export (every format) of a collage of
// nine and a combine of twenty 12-megapixel JPEG photos (4000×3000, quality 90, on disk).
//   "worst_block_ms": the longest the interface thread stayed away from its event loop, from the
//               command until its result arrived (the clipboard written, the pin made, the drag's
//               picture handed over, the file saved), measured by a 10 ms timer's lateness. Target: at
//               most 50 ms.
//   "sheet_shown_ms" (export only): from the export command to the sheet on screen with its first
//               paint done. Target: at most 100 ms.
// The pictures are added before the timing starts. The program's own state objects and the export
// sheet's widget on the offscreen platform; the clipboard and the pin board are in memory. Twenty
// photos joined make 241 megapixels, past the decode budget: the whole-bitmap commands (copy, pin,
// drag and the formats not written band by band) are refused with a message, which is measured too.
// Before the timing one sheet is shown and closed, as the program's window has loaded its fonts and
// styles by then. Run one benchmark per process (--benchmark_filter) on a quiet machine.
#include "BenchFixtures.h"
#include "Engine/ImageIOHelper.h"
#include "Models/ExportFormat.h"
#include "Platform/Images/DecoderBudget.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Collage/CollageViewModel.h"
#include "State/Combine/CombineViewModel.h"
#include "State/KorvaneAppState.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "Views/Common/ExportSheetView.h"
#include "support/AppStateRig.h"
#include "LatencyProbe.h"

#include <QElapsedTimer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QDeadlineTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int waitMs = 600000;

// Runs the event loop until `done` holds; false when the time ran out first.
template <typename Condition>
bool waitUntil(Condition done, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

const QList<QUrl>& photos() {
    static QTemporaryDir dir;
    static const QList<QUrl> files = [] {
        QList<QUrl> urls;
        const QImage photo = BenchFixtures::photo(4000, 3000);
        for (int i = 0; i < 20; ++i) {
            const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar(u'0')));
            photo.save(path, "JPEG", 90);
            urls << QUrl::fromLocalFile(path);
        }
        return urls;
    }();
    return files;
}

QString outputFolder() {
    static QTemporaryDir dir;
    return dir.path();
}

// The central state as the program has it, over a clipboard and pin board in memory.
struct Program : AppStateRig {
    KorvaneAppState& state = *AppStateRig::state;

    explicit Program(AppMode mode) {
        BenchFixtures::offscreenApplication();
        QImageReader::setAllocationLimit(DecoderBudget::qtAllocationLimitMegabytes);
        state.keyWindowKind = [] { return KeyWindowKind::main; };
        state.setMode(mode);
        if (mode == AppMode::collage) {
            state.collageVM().addImages(photos().mid(0, 9));
            BenchFixtures::waitForImages(state.collageVM().imageLoader());
        } else {
            state.combineVM().addImages(photos());
            BenchFixtures::waitForImages(state.combineVM().imageLoader());
        }
    }
    bool outputIdle() { return !state.currentMode().outputJob().isRunning(); }
};

enum class Command { copy, pin, drag };

void runCommand(benchmark::State& bench, AppMode mode, Command command) {
    Program program(mode);
    for (auto _ : bench) {
        LatencyProbe probe;
        bool dragged = false;
        switch (command) {
        case Command::copy: program.state.performEditCopy(); break;
        case Command::pin: program.state.pinCurrentImage(true); break;
        case Command::drag:
            program.state.renderCurrentOutputForPinOrDrag([&dragged](const ModeOutput&) { dragged = true; });
            break;
        }
        if (!waitUntil([&] { return program.outputIdle(); }, waitMs)) bench.SkipWithError("no output");
        bench.counters["worst_block_ms"] = double(probe.worstMilliseconds());
        bench.counters["delivered"] = command == Command::drag  ? double(dragged)
                                      : command == Command::pin ? double(program.desktop.fakePins.pinCount())
                                                                : double(program.clipboard->written.size());
    }
}

void runExport(benchmark::State& bench, AppMode mode, ExportFormat format) {
    Program program(mode);
    CaptureSettingsStore& settings = program.state.settings();
    ExportOptions options = settings.exportOptions();
    options.format = format;
    settings.setExportOptions(options);
    {
        // As in the program, whose window is up: fonts and styles are loaded before the first sheet.
        ExportSheetView warm(ExportSheetRequest{.title = QStringLiteral("warm")}, &settings, program.state.clipboard());
        warm.show();
        QCoreApplication::processEvents();
    }
    for (auto _ : bench) {
        LatencyProbe probe;
        QElapsedTimer clock;
        clock.start();
        program.state.presentStandardExport();
        ExportSheetView sheet(program.state.exportSheetRequest(), &settings, program.state.clipboard());
        bool painted = false;
        sheet.show();
        // The first paint is done once the event loop has run after showing.
        QCoreApplication::processEvents();
        painted = sheet.isVisible();
        bench.counters["sheet_shown_ms"] = double(clock.nsecsElapsed()) / 1e6;
        if (!painted) bench.SkipWithError("the sheet did not show");
        sheet.setSavePanel([format](const QString&, ExportFormat, const QString&, QWidget*) {
            return outputFolder() + QStringLiteral("/out.") + ExportFormats::fileExtension(format);
        });
        bool finished = false;
        QObject::connect(&sheet.state(), &ExportSheetState::dismissRequested, [&finished] { finished = true; });
        sheet.performSave();
        // Done when saved, or when the sheet says why it cannot be.
        const bool ended =
            waitUntil([&] { return finished || (!sheet.state().isSaving() && sheet.state().errorMessage()); }, waitMs);
        if (!ended) bench.SkipWithError("the save did not end");
        bench.counters["worst_block_ms"] = double(probe.worstMilliseconds());
        bench.counters["saved"] = double(finished);
        program.state.setShowingExportSheet(false);
    }
}

void BM_Collage9_Copy(benchmark::State& s) { runCommand(s, AppMode::collage, Command::copy); }
void BM_Collage9_Pin(benchmark::State& s) { runCommand(s, AppMode::collage, Command::pin); }
void BM_Collage9_Drag(benchmark::State& s) { runCommand(s, AppMode::collage, Command::drag); }
void BM_Combine20_Copy(benchmark::State& s) { runCommand(s, AppMode::combine, Command::copy); }
void BM_Combine20_Pin(benchmark::State& s) { runCommand(s, AppMode::combine, Command::pin); }
void BM_Combine20_Drag(benchmark::State& s) { runCommand(s, AppMode::combine, Command::drag); }
void BM_Collage9_Export(benchmark::State& s) { runExport(s, AppMode::collage, ExportFormat(s.range(0))); }
void BM_Combine20_Export(benchmark::State& s) { runExport(s, AppMode::combine, ExportFormat(s.range(0))); }

}  // namespace

BENCHMARK(BM_Collage9_Copy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Collage9_Pin)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Collage9_Drag)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Combine20_Copy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Combine20_Pin)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Combine20_Drag)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// The formats in their order: PNG, JPEG, WebP, AVIF, HEIC, TIFF.
BENCHMARK(BM_Collage9_Export)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Combine20_Export)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
