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
#include "Engine/Browse/BrowseImageCache.h"
#include "State/Browse/BrowseViewModel.h"
#include "Views/Browse/BrowseViewerStageView.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Pins this thread, and so every thread it starts later, to the core it runs on now.
bool pinToOneCore() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(0, sched_getcpu()), &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
}

// A process spinning on this process's core until it is killed.
pid_t startHog() {
    const pid_t child = fork();
    if (child == 0) {
        for (volatile unsigned long spin = 0;; spin = spin + 1) {}
    }
    return child;
}

void BM_StepThroughTwenty24MP(benchmark::State& state) {
    if (!pinToOneCore()) return state.SkipWithError("could not pin to one core");
    // Four different pictures, each copied to five names (every name is its own cache key).
    QTemporaryDir folder;
    const auto name = [&](int i) {
        return QDir(folder.path()).filePath(QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar(u'0')));
    };
    for (int i = 0; i < 4; ++i) BenchFixtures::seededPhoto(6000, 4000, i).save(name(i), "JPEG", 90);
    for (int i = 4; i < 20; ++i) QFile::copy(name(i % 4), name(i));
    BenchFixtures::offscreenApplication();
    const pid_t hog = startHog();
    if (hog < 0) return state.SkipWithError("could not start the hog");
    const auto waitFor = [](const std::function<bool()>& condition) {
        const QDeadlineTimer deadline(120000);
        while (!condition() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    };
    for (auto _ : state) {
        BrowseImageCache::shared().removeAll();
        BrowseViewModel vm{BrowseEnvironment{}};
        vm.openDirectory(QUrl::fromLocalFile(folder.path()), std::nullopt, false);
        if (!waitFor(
                [&] { return !vm.isListingFolder() && !vm.isSortingItems() && vm.filteredItems().size() == 20; })) {
            state.SkipWithError("the folder did not list");
            break;
        }
        BrowseViewerStageView stage(vm, false, nullptr);
        stage.resize(1440, 900);
        stage.show();
        vm.enterViewer(vm.filteredItems().front());
        waitFor([&] { return vm.viewerImage().has_value() && !vm.isLoadingViewerImage(); });

        std::vector<qint64> pings;
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            pings.push_back(std::max<qint64>(0, (now - last) / 1'000'000 - 10));
            last = now;
        });
        int steps = 0;
        QTimer stepper;
        stepper.setInterval(100);
        QObject::connect(&stepper, &QTimer::timeout, [&] {
            if (steps == 19) return stepper.stop();
            vm.navigateByOffset(1, false);
            ++steps;
        });
        last = clock.nsecsElapsed();
        probe.start();
        stepper.start();
        const QUrl lastPicture = vm.filteredItems().back().url;
        const bool decoded = waitFor([&] {
            return steps == 19 && vm.focusedURL() == lastPicture && vm.viewerImage() && !vm.isLoadingViewerImage();
        });
        // What the last steps started (the stage's display copies, the filmstrip) lands meanwhile.
        waitFor([&, until = clock.elapsed() + 1500] { return clock.elapsed() >= until; });
        probe.stop();
        std::ranges::sort(pings);
        state.counters["worst_ping_ms"] = pings.empty() ? 0 : double(pings.back());
        state.counters["p99_ping_ms"] = pings.empty() ? 0 : double(pings[pings.size() * 99 / 100]);
        state.counters["steps"] = steps;
        state.counters["decoded"] = decoded;
    }
    kill(hog, SIGKILL);
    waitpid(hog, nullptr, 0);
}
BENCHMARK(BM_StepThroughTwenty24MP)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
