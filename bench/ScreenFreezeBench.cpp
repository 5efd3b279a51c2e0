// Freezing a display: one grab of its area of the root window, converted to RGBA, against copying
// the same number of bytes with memcpy in the same run (target: at most 3×).
#include "Engine/Capture/ScreenCaptureEngine.h"
#include "Platform/X11/X11ScreenSource.h"
#include "support/RealCaptureSystem.h"
#include "support/XvfbSession.h"

#include <QGuiApplication>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const QSize sizes[] = {{1920, 1080}, {3840, 2160}};

void BM_GrabDisplay(benchmark::State& state) {
    const QSize size = sizes[state.range(0)];
    const auto source = X11ScreenSource::open();
    if (!source) {
        state.SkipWithError("no X server");
        return;
    }
    // The first grab of a size sets up the shared-memory segment that later grabs reuse.
    benchmark::DoNotOptimize(source->grab(QRect(QPoint(0, 0), size), false));
    for (auto _ : state) {
        auto image = source->grab(QRect(QPoint(0, 0), size), false);
        benchmark::DoNotOptimize(image);
    }
    state.SetLabel(QStringLiteral("%1x%2%3")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(source->usesSharedMemory() ? QStringLiteral(" shm") : QString())
                       .toStdString());
    state.SetBytesProcessed(state.iterations() * size.width() * size.height() * 4);
}

void BM_MemcpySameBytes(benchmark::State& state) {
    const QSize size = sizes[state.range(0)];
    const std::size_t bytes = std::size_t(size.width()) * size.height() * 4;
    std::vector<char> from(bytes, 1);
    for (auto _ : state) {
        // A fresh destination each time, as a grab hands out a new image each time.
        std::vector<char> to(bytes);
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}

// The whole frozen capture of a 3840×2160 screen: grab, window list, snapshot records.
void BM_CaptureAllDisplaysFrozen(benchmark::State& state) {
    benchmark::DoNotOptimize(ScreenCaptureEngine::captureAllDisplaysFrozen(RealCaptureSystem().system, false, false));
    for (auto _ : state) {
        auto capture = ScreenCaptureEngine::captureAllDisplaysFrozen(RealCaptureSystem().system, false, false);
        benchmark::DoNotOptimize(capture);
    }
}

}  // namespace

BENCHMARK(BM_GrabDisplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpySameBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CaptureAllDisplaysFrozen)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    XvfbSession xserver(XvfbSession::Options{.screenSize = QStringLiteral("3840x2160x24")});
    if (!xserver.isRunning()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#336699")});
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
