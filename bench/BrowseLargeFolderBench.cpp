// Korvane's main window answering a window manager while a folder of 20,000 pictures opens and is
// browsed, Korvane in its own process on a 1600×1000 Xvfb with openbox.
//
//   FolderPings   one pass of BrowseLargeFolderXTest's browsing (End and Home while the folder is
//                 listed, End, Home and End, 60 wheel notches up and down, Home, two pages down, End,
//                 each waited for until the window has answered after it), from the moment the window
//                 shows, while another
//                 connection sends _NET_WM_PING every 20 ms after the last answer. Counters: pings
//                 answered, median_ms, p99_ms (goal: at most 100 ms on an idle machine) and worst_ms of
//                 the round trips (the X server's delivery both ways included); p99_running_ms and
//                 worst_running_ms: the interface thread's own CPU time between a ping and its answer.
//                 Real time: the whole pass, Korvane's start and the folder's writing not included.
#include "support/KorvaneInstance.h"
#include "support/LargeFolderBrowsing.h"
#include "support/PingProbe.h"
#include "support/XTools.h"
#include "support/XvfbSession.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> values, int percent) {
    std::ranges::sort(values);
    return values[values.size() * std::size_t(percent) / 100];
}

void BM_FolderPings(benchmark::State& state) {
    const LargeFolder pictures;
    if (!pictures.isValid()) return state.SkipWithError("the folder could not be written");
    std::vector<PingProbe::Answer> answers;
    for (auto _ : state) {
        state.PauseTiming();
        const QJsonObject english{{QStringLiteral("type"), QStringLiteral("list")},
                                  {QStringLiteral("value"), QJsonArray{KorvaneInstance::text(QStringLiteral("en"))}}};
        KorvaneInstance instance(KorvaneInstance::Hotkeys{}, QJsonObject{{QStringLiteral("AppleLanguages"), english}});
        if (!instance.start({pictures.path()})) return state.SkipWithError("Korvane did not start");
        std::optional<KorvaneInstance::Window> window;
        if (!XTools::waitUntil([&] { return (window = instance.windowNamed(QStringLiteral("Korvane"))).has_value(); },
                               60000)) {
            return state.SkipWithError("no window");
        }
        state.ResumeTiming();
        PingProbe probe(xcb_window_t(window->id.toULongLong()), instance.process().processId());
        const auto handled = [&] {
            const std::size_t answered = probe.answerCount();
            return XTools::waitUntil([&] { return probe.answerCount() > answered + 1; }, 60000);
        };
        std::string failed;
        if (!browseThrough(*window, handled, &failed))
            return state.SkipWithError(("no answer after: " + failed).c_str());
        answers = probe.answers();
        if (answers.empty()) return state.SkipWithError("no answers");
    }
    std::vector<double> latencies, running;
    for (const PingProbe::Answer& answer : answers) {
        latencies.push_back(answer.milliseconds);
        running.push_back(answer.interfaceRunningMilliseconds);
    }
    state.counters["pings"] = double(answers.size());
    state.counters["median_ms"] = percentile(latencies, 50);
    state.counters["p99_ms"] = percentile(latencies, 99);
    state.counters["worst_ms"] = *std::ranges::max_element(latencies);
    state.counters["p99_running_ms"] = percentile(running, 99);
    state.counters["worst_running_ms"] = *std::ranges::max_element(running);
}
BENCHMARK(BM_FolderPings)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    XvfbSession xserver(XvfbSession::Options{.withWindowManager = true});
    if (!xserver.isRunning()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
