// Whether the window answers while the viewer steps through large pictures on a busy machine of one
// core.
//
//   StepThroughTwenty24MP  twenty 24-MP JPEGs (6000×4000, quality 90; four pictures under five names each); the browser's
//                          viewer on the window's stage of 1440×900 (offscreen), its filmstrip shown.
//                          The whole process runs on one core (the affinity is set before any thread
//                          starts, so Qt's shared pool and Korvane's pools are sized for one core, as
//                          on such a machine), and a child process spins on that same core the whole
//                          time. A step to the next picture every 100 ms, as fast key presses, through
//                          all twenty, then until the last picture is on the stage and its loads have
//                          ended. Counters: worst_ping_ms, the longest a 10 ms timer on the interface
//                          thread waited past its time (a ping the window leaves unanswered that long);
//                          p99_ping_ms over every tick; steps, the steps made; decoded, whether the
//                          last picture arrived. Target: worst_ping_ms within 250.
#include "BenchFixtures.h"
#include "LatencyProbe.h"
#include "OneBusyCore.h"
#include "Engine/Browse/BrowseImageCache.h"
#include "State/Browse/BrowseViewModel.h"
#include "Views/Browse/BrowseViewerStageView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

void BM_StepThroughTwenty24MP(benchmark::State& state) {
    if (!OneBusyCore::pinToOneCore()) return state.SkipWithError("could not pin to one core");
    // Four different pictures, each copied to five names (every name is its own cache key).
    QTemporaryDir folder;
    const auto name = [&](int i) {
        return QDir(folder.path()).filePath(QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar(u'0')));
    };
    for (int i = 0; i < 4; ++i) BenchFixtures::seededPhoto(6000, 4000, i).save(name(i), "JPEG", 90);
    for (int i = 4; i < 20; ++i) QFile::copy(name(i % 4), name(i));
    BenchFixtures::offscreenApplication();
    const pid_t hog = OneBusyCore::startHog();
    if (hog < 0) return state.SkipWithError("could not start the hog");
    for (auto _ : state) {
        BrowseImageCache::shared().removeAll();
        BrowseViewModel vm{BrowseEnvironment{}};
        vm.openDirectory(QUrl::fromLocalFile(folder.path()), std::nullopt, false);
        if (!BenchFixtures::runEventsUntil(
                [&] { return !vm.isListingFolder() && !vm.isSortingItems() && vm.filteredItems().size() == 20; })) {
            state.SkipWithError("the folder did not list");
            break;
        }
        BrowseViewerStageView stage(vm, false, nullptr);
        stage.resize(1440, 900);
        stage.show();
        vm.enterViewer(vm.filteredItems().front());
        BenchFixtures::runEventsUntil([&] { return vm.viewerImage().has_value() && !vm.isLoadingViewerImage(); });

        int steps = 0;
        QTimer stepper;
        stepper.setInterval(100);
        QObject::connect(&stepper, &QTimer::timeout, [&] {
            if (steps == 19) return stepper.stop();
            vm.navigateByOffset(1, false);
            ++steps;
        });
        LatencyProbe probe;
        stepper.start();
        const QUrl lastPicture = vm.filteredItems().back().url;
        const bool decoded = BenchFixtures::runEventsUntil([&] {
            return steps == 19 && vm.focusedURL() == lastPicture && vm.viewerImage() && !vm.isLoadingViewerImage();
        });
        // What the last steps started (the stage's display copies, the filmstrip) lands meanwhile.
        BenchFixtures::runEventsFor(1500);
        probe.stop();
        state.counters["worst_ping_ms"] = double(probe.worstMilliseconds());
        state.counters["p99_ping_ms"] = double(probe.p99Milliseconds());
        state.counters["steps"] = steps;
        state.counters["decoded"] = decoded;
    }
    OneBusyCore::stopHog(hog);
}
BENCHMARK(BM_StepThroughTwenty24MP)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
