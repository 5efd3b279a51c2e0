// Whether the window answers while twenty large photos are added to a collage or a combine on a busy
// machine of one core.
//
//   Collage_AddTwenty12MP  twenty 12-MP JPEGs (4000×3000, quality 90, on disk; four pictures under
//   Combine_AddTwenty12MP  five names each) added at once to the mode, whose page is shown as the
//                          user sees it (offscreen, 1440×900), so its preview is redrawn as the
//                          pictures arrive. The program's own state objects over an in-memory
//                          clipboard. The whole process runs on one core (the affinity is set before
//                          any thread starts, so Qt's shared pool and Korvane's pools are sized for
//                          one core), and a child process spins on that same core the whole time.
//                          Timed from the call until the last picture has arrived, and 1.5 s after for
//                          the preview that follows. Counters: worst_ping_ms, the longest a 10 ms
//                          timer on the interface thread waited past its time; p99_ping_ms over every
//                          tick; added, the pictures the mode holds at the end. Target: worst_ping_ms
//                          within 250.
#include "BenchFixtures.h"
#include "LatencyProbe.h"
#include "OneBusyCore.h"
#include "State/Collage/CollageViewModel.h"
#include "State/Combine/CombineViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/Collage/CollageWorkspaceView.h"
#include "Views/Combine/CombineWorkspaceView.h"
#include "support/AppStateRig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QList<QUrl>& photos() {
    static QTemporaryDir folder;
    static const QList<QUrl> files = [] {
        QList<QUrl> urls;
        const auto name = [](int i) {
            return QDir(folder.path()).filePath(QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar(u'0')));
        };
        for (int i = 0; i < 4; ++i) BenchFixtures::seededPhoto(4000, 3000, i).save(name(i), "JPEG", 90);
        for (int i = 4; i < 20; ++i) QFile::copy(name(i % 4), name(i));
        for (int i = 0; i < 20; ++i) urls << QUrl::fromLocalFile(name(i));
        return urls;
    }();
    return files;
}

// Adds the photos to the mode with its page on screen; `viewModel` picks the mode's state object,
// `makePage` makes its page and `added` counts what it holds.
template <typename ViewModelOf, typename MakePage, typename Added>
void addTwenty(benchmark::State& bench, AppMode mode, ViewModelOf viewModel, MakePage makePage, Added added) {
    if (!OneBusyCore::pinToOneCore()) return bench.SkipWithError("could not pin to one core");
    const QList<QUrl>& files = photos();
    BenchFixtures::offscreenApplication();
    const pid_t hog = OneBusyCore::startHog();
    if (hog < 0) return bench.SkipWithError("could not start the hog");
    for (auto _ : bench) {
        AppStateRig program;
        program.state->setMode(mode);
        auto& vm = viewModel(*program.state);
        const std::unique_ptr<QWidget> page = makePage(vm);
        page->resize(1440, 900);
        page->show();
        BenchFixtures::runEventsFor(500);

        LatencyProbe probe;
        vm.addImages(files);
        const bool arrived = BenchFixtures::runEventsUntil([&] { return !vm.imageLoader().isLoading(); }, 600000);
        BenchFixtures::runEventsFor(1500);
        probe.stop();
        if (!arrived) bench.SkipWithError("the pictures did not arrive");
        bench.counters["worst_ping_ms"] = double(probe.worstMilliseconds());
        bench.counters["p99_ping_ms"] = double(probe.p99Milliseconds());
        bench.counters["added"] = double(added(vm));
    }
    OneBusyCore::stopHog(hog);
}

void BM_Collage_AddTwenty12MP(benchmark::State& bench) {
    addTwenty(
        bench, AppMode::collage, [](const KorvaneAppState& state) -> auto& { return state.collageVM(); },
        [](CollageViewModel& vm) {
        return std::make_unique<CollageWorkspaceView>(vm, CollageWorkspaceView::Actions{});
        },
        [](const CollageViewModel& vm) { return vm.filledCellCount(); });
}

void BM_Combine_AddTwenty12MP(benchmark::State& bench) {
    addTwenty(
        bench, AppMode::combine, [](const KorvaneAppState& state) -> auto& { return state.combineVM(); },
        [](CombineViewModel& vm) {
        return std::make_unique<CombineWorkspaceView>(
            vm, [] {}, [] {}, [] {});
        },
        [](const CombineViewModel& vm) { return vm.items().size(); });
}

}  // namespace

BENCHMARK(BM_Collage_AddTwenty12MP)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Combine_AddTwenty12MP)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
