// A settings change in the combine mode as a slider writes it (spacing ± 2), with 20 and with 100
// pictures laid out at 4000×3000: the layout and the 1800-pixel preview from the thumbnails.
#include "BenchFixtures.h"
#include "Engine/Combine/CombineItems.h"
#include "Engine/ImageIOHelper.h"
#include "State/Combine/CombineViewModel.h"
#include "support/fakes/FakeClipboard.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_SliderStep(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    FakeClipboard clipboard;
    CombineViewModel vm(clipboard);
    vm.scheduler = [](int, QObject*, std::function<void()>) {};
    // Only the pictures' sizes and thumbnails enter a preview; the full pictures share one bitmap.
    const QImage full = BenchFixtures::photo(4000, 3000);
    const QImage thumbnail = ImageIOHelper::makeThumbnail(full, CombineItems::thumbnailMaxEdge);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    thumbnail.save(path);
    QList<QUrl> urls;
    for (int i = 0; i < state.range(0); ++i) urls << QUrl::fromLocalFile(path);
    vm.addImages(urls);
    BenchFixtures::waitForImages(vm.imageLoader());
    CombineSettings settings = vm.settings();
    settings.sizeMode = CombineSizeMode::custom;
    settings.customPrimarySize = 4000;
    for (auto _ : state) {
        settings.spacing = settings.spacing == 12 ? 14 : 12;
        vm.setSettings(settings);
        benchmark::DoNotOptimize(vm.previewImage());
    }
}
BENCHMARK(BM_SliderStep)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
