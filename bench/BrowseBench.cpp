// The image browser's costs, on files written once into a temporary folder (page cache warm).
//
//   Thumbnail440/korvane   one 12-MP JPEG (4000×3000, quality 90) to a 440-pixel thumbnail with
//                          BrowseEngine::loadThumbnail, file to bitmap in memory, on one thread
//                          (libjpeg at 1/8 straight into the bitmap format, then fitted).
//   Thumbnail440/libvips   the same file with vips_thumbnail (440, shrink-on-load) written to memory,
//                          libvips 8.14 in this process, operation cache off, concurrency 1.
//                          Both report the CPU time of the whole process (libvips works on its own
//                          threads) next to the real time.
//   FirstScreen24/korvane  the first screen of the grid: 24 such thumbnails through the browser's
//                          thumbnail loader (its pool of 3 threads, results into the shared thumbnail cache),
//                          until all 24 are there. cold: the cache emptied first; warm: all cached.
//   FirstScreen24/libvips  the same 24 files with vips_thumbnail on 3 threads of ours (concurrency 1 each).
//   FirstScreen5000        the first screen of a folder of 5,000 names of 12-MP JPEGs (hard links to the 24
//                          files above, so every name is its own thumbnail), as the browser shows it: a new
//                          state opens the folder (scan, sort, filter), a new 1114×700 grid (6 × 4 tiles on
//                          screen) shows and paints, and its loader brings the 24 thumbnails; timed until
//                          they are all there and painted (closing the grid and state is not timed).
//                          warm: they are in the thumbnail cache already.
//                          cold: the cache emptied first; the files' bytes are still in the page cache.
//                          cold_evicted: cold, and the 24 files' pages dropped with
//                          posix_fadvise(POSIX_FADV_DONTNEED), so they are read from storage again (the
//                          machine-wide page cache cannot be dropped here, and the storage below this
//                          container may still hold them in its own cache). Counters: open_ms, the
//                          folder's opening alone; resident_after_eviction, the share of the files'
//                          pages still in memory after the eviction (mincore).
//   OpenFolder5000         BrowseViewModel::openDirectory on 5,000 files (4,000 JPEG, 1,000 PNG) until
//                          the filtered list is ready: scan (one statx each), sort, filter, watcher set up.
//                          Counter first_items_ms (median): until the first pictures are on the state,
//                          the first batch of a folder read in name order.
//   FilterKeystroke        one more letter typed into the filter of those 5,000 files, through the state.
//   Metadata               BrowseEngine::readMetadata of a 12-MP JPEG (header, EXIF, ICC).
//   NextPicture            from navigateByOffset(+1) in the viewer to the picture on the state (not
//                          painted). preloaded: the neighbours' preload has finished; cold: the
//                          viewer cache emptied after it, so the picture decodes.
//   RssAfterScrolling      one pass: an offscreen grid scrolled screen by screen through 5,000 pictures
//                          of 480×360, each screen waited for until its thumbnails are there, then 50
//                          12-MP pictures viewed in turn. Counters: resident memory before and after
//                          and the two caches' budgets (180 + 320 MiB) that the growth should stay within.
//   GridFrame              one repaint of a 1920×1080 grid of those 5,000 names (10 × 6 tiles) with the
//                          screen's thumbnails cached and its tiles drawn once (a frame where nothing new
//                          comes into view); CPU column: the whole process's CPU time.
//   ScrollStep             one wheel notch (120 points) down the same grid, every 16 ms, with the new
//                          rows' thumbnails decoding on the grid's loader and arriving; a step is the wheel
//                          event and the event loop until idle. Counters median_ms and p90_ms.
//   PanFrame/zoom:Z        a 24-MP picture (6000×4000 JPEG, decoded by the viewer's own loader) on the
//                          window's stage of 1440×900 points, at Z % (200; 100 and fitted, zoom:0, for
//                          comparison). One frame: the canvas pans by 40 points (sideways, turning back at
//                          either end), then the event loop paints what that changed into the offscreen
//                          backing store: the whole visible picture (a picture larger than the stage moves
//                          everywhere), the marquee overlay above it and the pan indicators. The flush to a
//                          screen is not included. Counters: picture_paints (one per frame), display_copies
//                          (display-size copies of the picture made during the timed frames; one per frame
//                          would mean the picture is rescaled as it pans). Its CPU column is the whole
//                          process's CPU time: Qt blends large pictures on worker threads.
//   StageStep              a viewer step between two decoded 24-MP pictures on that stage, fitted: the
//                          picture set on the state, the event loop and the stage's paint (the smooth
//                          display copy is made on another thread and not timed). Counters median_ms, max_ms.
//                          The case of pictures already shown whole (zoomed in before).
//   StageStepFromFiles     the viewer's own step between two 24-MP JPEG files on that stage, fitted: the
//                          key's navigation on the state (the neighbour's screen-size copy, 2560 pixels long,
//                          is in the viewer cache from the preload, as after a pause), the event loop and
//                          the stage's paint. Counters median_ms, max_ms; the interface thread's own CPU
//                          time (median_cpu_ms, max_cpu_ms) and its time blocked, neither running nor
//                          waiting for a core (max_blocked_ms; the slowest step's split in worst_*);
//                          prepared_copies: steps drawn from a display copy made ahead off the thread.
//   ZoomFrame              the same picture and stage, zoomed back and forth between 30 % and 60 % in
//                          steps of 2 %, one frame (relayout and paint through the event loop) per step.
//                          Counter display_copies: copies of the picture made during the timed frames
//                          (a halving of it serves every zoom between it and half of it).
// libvips' GLib headers name members "signals": they come before Qt's keyword macros exist.
#include <vips/vips.h>

#include "BenchFixtures.h"
#include "Engine/Browse/BrowseEngine.h"
#include "Engine/Browse/BrowseImageCache.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/ThumbnailLoader.h"
#include "Views/Browse/BrowseGridView.h"
#include "Views/Browse/BrowseStageImageView.h"
#include "Views/Browse/BrowseViewerStageView.h"
#include "Views/Common/StudioZoomPanCanvas.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QTemporaryDir& workspace() {
    static const QTemporaryDir dir;
    return dir;
}

// 24 different 12-MP JPEGs, then hard links to them up to 50 names (each name its own cache key).
const QStringList& largePhotos() {
    static const QStringList paths = [] {
        QDir dir(workspace().path());
        dir.mkdir(QStringLiteral("large"));
        dir.cd(QStringLiteral("large"));
        QStringList list;
        for (int i = 0; i < 50; ++i) {
            const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
            if (i < 24)
                BenchFixtures::seededPhoto(4000, 3000, i).save(path, "JPEG", 90);
            else
                ::link(QFile::encodeName(list[i % 24]).constData(), QFile::encodeName(path).constData());
            list << path;
        }
        return list;
    }();
    return paths;
}

QStringList firstScreen() { return largePhotos().mid(0, 24); }

// 5,000 names: 4,000 links to one 480×360 JPEG and 1,000 to one PNG.
const QString& bigFolder() {
    static const QString path = [] {
        QDir dir(workspace().path());
        dir.mkdir(QStringLiteral("many"));
        dir.cd(QStringLiteral("many"));
        const QString jpeg = workspace().filePath(QStringLiteral("source.jpg"));
        const QString png = workspace().filePath(QStringLiteral("source.png"));
        BenchFixtures::seededPhoto(480, 360, 1).save(jpeg, "JPEG", 85);
        BenchFixtures::seededPhoto(480, 360, 2).save(png, "PNG");
        for (int i = 0; i < 5000; ++i) {
            const bool isJpeg = i % 5 != 0;
            const QString name =
                QStringLiteral("IMG_%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(isJpeg ? "jpg" : "png");
            ::link(QFile::encodeName(isJpeg ? jpeg : png).constData(),
                   QFile::encodeName(dir.filePath(name)).constData());
        }
        return dir.path();
    }();
    return path;
}

// 5,000 names of 12-MP JPEGs: hard links to the 24 different ones, in turn.
const QString& photoFolder5000() {
    static const QString path = [] {
        const QStringList sources = firstScreen();
        QDir dir(workspace().path());
        dir.mkdir(QStringLiteral("photos"));
        dir.cd(QStringLiteral("photos"));
        for (int i = 0; i < 5000; ++i) {
            const QString name = QStringLiteral("DSC_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
            ::link(QFile::encodeName(sources[i % 24]).constData(), QFile::encodeName(dir.filePath(name)).constData());
        }
        return dir.path();
    }();
    return path;
}

// Drops the file's pages from the page cache (written back first, so they are clean and can go).
void evictFromPageCache(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The share of the files' pages that are in the page cache now.
double residentFraction(const QStringList& paths) {
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    double resident = 0, total = 0;
    for (const QString& path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        const size_t length = size_t(QFileInfo(path).size());
        void* map = length > 0 ? ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
        ::close(fd);
        if (map == MAP_FAILED) continue;
        std::vector<unsigned char> pages((length + size_t(pageSize) - 1) / size_t(pageSize));
        if (::mincore(map, length, pages.data()) == 0) {
            for (const unsigned char page : pages) resident += page & 1;
            total += double(pages.size());
        }
        ::munmap(map, length);
    }
    return total > 0 ? resident / total : 0;
}

BrowseFileItem scanned(const QString& file) {
    const QFileInfo info(file);
    return BrowseFileItem::make(QUrl::fromLocalFile(file), std::nullopt, std::nullopt, info.size(), info.lastModified(),
                                info.lastModified());
}

// Runs the event loop until `condition` holds; sleeps between looks, so the wait never takes a core
// from the decoding threads.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 60000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        QCoreApplication::processEvents();
        if (condition()) return true;
        if (deadline.hasExpired()) return false;
        QThread::usleep(500);
    }
}

// Opens the folder and waits until it is listed and sorted (that runs off the main thread).
bool openListed(BrowseViewModel& vm, const QUrl& folder, const std::optional<QUrl>& target = std::nullopt) {
    vm.openDirectory(folder, target, false);
    return waitFor([&] { return !vm.isListingFolder() && !vm.isSortingItems(); });
}

bool vipsReady() {
    static const bool ready = [] {
        if (VIPS_INIT("BrowseBench") != 0) return false;
        vips_cache_set_max(0);
        vips_concurrency_set(1);
        return true;
    }();
    return ready;
}

// One vips thumbnail of the file, decoded into memory.
bool vipsThumbnail(const QString& path) {
    VipsImage* out = nullptr;
    if (vips_thumbnail(QFile::encodeName(path).constData(), &out, 440, nullptr) != 0) return false;
    size_t size = 0;
    void* pixels = vips_image_write_to_memory(out, &size);
    g_free(pixels);
    g_object_unref(out);
    return size > 0;
}

void BM_Thumbnail440_korvane(benchmark::State& state) {
    const QStringList files = firstScreen();
    int i = 0;
    for (auto _ : state) {
        std::optional<QImage> thumbnail = BrowseEngine::loadThumbnail(QUrl::fromLocalFile(files[i++ % 24]), 440);
        if (!thumbnail) state.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(thumbnail);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Thumbnail440_korvane)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2);

void BM_Thumbnail440_libvips(benchmark::State& state) {
    if (!vipsReady()) return state.SkipWithError("libvips did not start");
    const QStringList files = firstScreen();
    int i = 0;
    for (auto _ : state) {
        if (!vipsThumbnail(files[i++ % 24])) state.SkipWithError("no thumbnail");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Thumbnail440_libvips)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2);

void BM_FirstScreen24_korvane(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    const bool warm = state.range(0) == 1;
    const QStringList files = firstScreen();
    std::vector<BrowseFileItem> items;
    for (const QString& file : files) {
        items.push_back(scanned(file));
    }
    ThumbnailLoader loader;
    const auto allThere = [&] {
        bool all = true;
        for (const BrowseFileItem& item : items) all = loader.thumbnail(item.cacheKey(), item.url).has_value() && all;
        return all;
    };
    BrowseImageCache::shared().removeAll();
    if (warm) waitFor(allThere);
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            BrowseImageCache::shared().removeAll();
            state.ResumeTiming();
        }
        if (!waitFor(allThere)) state.SkipWithError("thumbnails did not arrive");
    }
    BrowseImageCache::shared().removeAll();
}
BENCHMARK(BM_FirstScreen24_korvane)->Arg(0)->Arg(1)->ArgNames({"warm"})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstScreen24_libvips(benchmark::State& state) {
    if (!vipsReady()) return state.SkipWithError("libvips did not start");
    const QStringList files = firstScreen();
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int t = 0; t < 3; ++t) {
            workers.emplace_back([&files, t] {
                for (int i = t; i < files.size(); i += 3) vipsThumbnail(files[i]);
            });
        }
        for (std::thread& worker : workers) worker.join();
    }
}
BENCHMARK(BM_FirstScreen24_libvips)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstScreen5000(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    const int kind = int(state.range(0));  // 0 warm, 1 cold, 2 cold with the files evicted
    const QUrl folder = QUrl::fromLocalFile(photoFolder5000());
    std::unique_ptr<BrowseViewModel> vm;
    std::unique_ptr<BrowseGridView> grid;
    double openMs = 0, residentAfterEviction = 0;
    const auto showFirstScreen = [&] {
        QElapsedTimer clock;
        clock.start();
        vm = std::make_unique<BrowseViewModel>(BrowseEnvironment{});
        openListed(*vm, folder);
        openMs += clock.nsecsElapsed() / 1e6;
        grid = std::make_unique<BrowseGridView>(*vm, BrowseGridActions{});
        grid->resize(1114, 700);
        grid->show();
        grid->viewport()->repaint();
        const int count = int(vm->filteredItems().size());
        const auto [first, end] = grid->gridLayout().indexesBetween(0, grid->viewport()->height(), count);
        if (count != 5000 || first != 0 || end != 24) return state.SkipWithError("not a first screen of 24 of 5,000");
        const auto allThere = [&] {
            for (int i = 0; i < 24; ++i) {
                if (!BrowseImageCache::shared().thumbnail(vm->filteredItems()[size_t(i)].cacheKey())) return false;
            }
            return true;
        };
        if (!waitFor(allThere)) state.SkipWithError("thumbnails did not arrive");
        grid->viewport()->repaint();
    };
    const auto closeFirstScreen = [&] {
        grid.reset();
        vm.reset();
    };
    BrowseImageCache::shared().removeAll();
    if (kind == 0) {
        showFirstScreen();
        closeFirstScreen();
    }
    for (auto _ : state) {
        if (kind > 0) {
            state.PauseTiming();
            BrowseImageCache::shared().removeAll();
            if (kind == 2) {
                for (const QString& file : firstScreen()) evictFromPageCache(file);
                residentAfterEviction += residentFraction(firstScreen());
            }
            state.ResumeTiming();
        }
        showFirstScreen();
        state.PauseTiming();
        closeFirstScreen();
        state.ResumeTiming();
    }
    const double shown = double(state.iterations() + (kind == 0 ? 1 : 0));
    // The folder's opening alone, per first screen shown.
    state.counters["open_ms"] = openMs / shown;
    // What share of the files' pages stayed in memory despite the eviction.
    if (kind == 2) state.counters["resident_after_eviction"] = residentAfterEviction / double(state.iterations());
    BrowseImageCache::shared().removeAll();
}
BENCHMARK(BM_FirstScreen5000)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgNames({"warm0_cold1_evicted2"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpenFolder5000(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    const QUrl folder = QUrl::fromLocalFile(bigFolder());
    std::vector<double> firstItems;
    for (auto _ : state) {
        BrowseViewModel vm{BrowseEnvironment{}};
        QElapsedTimer clock;
        clock.start();
        vm.openDirectory(folder, std::nullopt, false);
        waitFor([&] { return !vm.filteredItems().empty() || !vm.isListingFolder(); }, 60000);
        firstItems.push_back(clock.nsecsElapsed() / 1e6);
        waitFor([&] { return !vm.isListingFolder() && !vm.isSortingItems(); });
        if (vm.filteredItems().size() != 5000) state.SkipWithError("not all files listed");
    }
    std::sort(firstItems.begin(), firstItems.end());
    state.counters["first_items_ms"] = firstItems[firstItems.size() / 2];
}
BENCHMARK(BM_OpenFolder5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilterKeystroke(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    BrowseViewModel vm{BrowseEnvironment{}};
    openListed(vm, QUrl::fromLocalFile(bigFolder()));
    bool longer = false;
    for (auto _ : state) {
        // "IMG_1" ↔ "IMG_12": one letter typed, then taken back; a long list is sorted off the main thread.
        vm.setSearchQuery(longer ? QStringLiteral("IMG_1") : QStringLiteral("IMG_12"));
        waitFor([&] { return !vm.isSortingItems(); });
        longer = !longer;
        benchmark::DoNotOptimize(vm.filteredItems().size());
    }
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Metadata(benchmark::State& state) {
    const QString file = largePhotos().front();
    const BrowseFileItem item = scanned(file);
    for (auto _ : state) benchmark::DoNotOptimize(BrowseEngine::readMetadata(item, 1));
}
BENCHMARK(BM_Metadata)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_NextPicture(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    const bool preloaded = state.range(0) == 1;
    BrowseImageCache::shared().removeAll();
    BrowseViewModel vm{BrowseEnvironment{}};
    const QStringList files = firstScreen();
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(files.front()).absolutePath());
    openListed(vm, folder, QUrl::fromLocalFile(files.front()));
    const auto shown = [&] { return vm.viewerImage().has_value() && !vm.isLoadingViewerImage(); };
    // The preload is done once every neighbour it would load is in the viewer cache.
    const auto neighboursCached = [&] {
        const BrowseItems items = vm.activeViewerItems();
        const int at = vm.activeViewerFocusedIndex().value_or(0);
        for (const int step : {1, -1, 2, -2}) {
            const int index = at + step;
            if (index < 0 || index >= int(items.size())) continue;
            if (!BrowseImageCache::shared().viewerImage(items[size_t(index)].cacheKey())) return false;
        }
        return true;
    };
    for (auto _ : state) {
        state.PauseTiming();
        if (vm.activeViewerFocusedIndex().value_or(0) >= int(vm.activeViewerItems().size()) - 1) vm.jumpToFirst();
        waitFor(shown);
        waitFor(neighboursCached);
        if (!preloaded) BrowseImageCache::shared().removeAll();
        state.ResumeTiming();
        vm.navigateByOffset(1, false);
        if (!waitFor(shown)) state.SkipWithError("the picture did not arrive");
    }
    BrowseImageCache::shared().removeAll();
}
BENCHMARK(BM_NextPicture)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"preloaded"})
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A 24-MP photo-like JPEG (6000×4000), decoded as the viewer decodes it.
const QImage& largePicture() {
    static const QImage picture = [] {
        const QString path = workspace().filePath(QStringLiteral("large24.jpg"));
        BenchFixtures::seededPhoto(6000, 4000, 7).save(path, "JPEG", 90);
        return BrowseEngine::loadViewerImage(QUrl::fromLocalFile(path)).value_or(QImage());
    }();
    return picture;
}

// The grid of the 5,000 12-MP names at 1920×1080, shown once with every thumbnail of its first screen
// in the thumbnail cache.
struct FullHdGrid {
    BrowseViewModel vm{BrowseEnvironment{}};
    std::unique_ptr<BrowseGridView> grid;
    bool ready = false;

    FullHdGrid() {
        if (!openListed(vm, QUrl::fromLocalFile(photoFolder5000()))) return;
        grid = std::make_unique<BrowseGridView>(vm, BrowseGridActions{});
        grid->resize(1920, 1080);
        grid->show();
        grid->viewport()->repaint();
        ready = waitFor([&] { return screenCached(); });
        grid->viewport()->repaint();
    }
    bool screenCached() const {
        const int top = grid->verticalScrollBar()->value();
        const auto [first, end] =
            grid->gridLayout().indexesBetween(top, top + grid->viewport()->height(), int(vm.filteredItems().size()));
        for (int i = first; i < end; ++i) {
            if (!BrowseImageCache::shared().thumbnail(vm.filteredItems()[size_t(i)].cacheKey())) return false;
        }
        return true;
    }
};

// One repaint of the grid's first screen at 1920×1080 (10 × 6 tiles of 5,000, thumbnails cached and
// drawn once before): what a frame costs when nothing new comes into view.
void BM_GridFrame(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    BrowseImageCache::shared().removeAll();
    FullHdGrid shown;
    if (!shown.ready) return state.SkipWithError("thumbnails did not arrive");
    for (auto _ : state) shown.grid->viewport()->repaint();
    state.counters["tiles"] = double(shown.grid->gridLayout().indexesBetween(0, 1080, 5000).second);
    BrowseImageCache::shared().removeAll();
}
BENCHMARK(BM_GridFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->UseRealTime();

// Wheel steps (120 points, a mouse wheel's notch) down through the grid of ScrollStep's 5,000 names at
// 1920×1080, one every 16 ms, while the thumbnails of the rows coming into view decode on the grid's
// own three threads and arrive. One step: the wheel event, then the event loop until idle (scroll,
// the paint of the new rows, the thumbnails that arrived since the last step). The pause between
// steps is not timed. Counters: median and p90 of the steps in milliseconds.
void BM_ScrollStep(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    BrowseImageCache::shared().removeAll();
    FullHdGrid shown;
    if (!shown.ready) return state.SkipWithError("thumbnails did not arrive");
    QWidget* viewport = shown.grid->viewport();
    QScrollBar* bar = shown.grid->verticalScrollBar();
    std::vector<double> steps;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const QPointF at(960, 540);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, bar->value() >= bar->maximum() ? 0 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QApplication::processEvents();
        steps.push_back(clock.nsecsElapsed() / 1e6);
        state.PauseTiming();
        if (bar->value() >= bar->maximum()) bar->setValue(0);
        QThread::usleep(16000);
        state.ResumeTiming();
    }
    std::sort(steps.begin(), steps.end());
    state.counters["median_ms"] = steps[steps.size() / 2];
    state.counters["p90_ms"] = steps[steps.size() * 9 / 10];
    BrowseImageCache::shared().removeAll();
}
BENCHMARK(BM_ScrollStep)->Iterations(400)->Unit(benchmark::kMillisecond)->UseRealTime();

struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// The window's viewer stage of 1440×900 on the 24-MP picture, fitted (0) or at a zoom in per cent,
// shown and painted once (the first paint makes the display copy).
struct LargePictureStage {
    BrowseViewModel vm{BrowseEnvironment{}};
    std::unique_ptr<BrowseViewerStageView> stage;

    explicit LargePictureStage(int zoomPercent) {
        const BrowseFileItem item = BrowseFileItem::make(QUrl::fromLocalFile(QStringLiteral("/pictures/large.jpg")),
                                                         std::nullopt, std::nullopt, 1, QDateTime(), QDateTime());
        vm.setAllItems({item});
        vm.setFilteredItems({item});
        vm.setFocusedURL(item.url);
        vm.setDisplayMode(BrowseDisplayMode::viewer);
        vm.setViewerImage(largePicture());
        vm.setIsFitToWindow(zoomPercent == 0);
        if (zoomPercent > 0) vm.setZoomScale(zoomPercent / 100.0);
        stage = std::make_unique<BrowseViewerStageView>(vm, false, nullptr);
        stage->resize(1440, 900);
        stage->show();
        QApplication::processEvents();
        stage->imageView()->repaint();
    }
    int copiesMade() const { return stage->imageView()->displayCopiesMade(); }
};

void BM_PanFrame(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    if (largePicture().isNull()) return state.SkipWithError("the picture did not decode");
    const int zoom = int(state.range(0));
    LargePictureStage viewer(zoom);
    BrowseViewerStageView& stage = *viewer.stage;
    stage.setHoveringCanvas(true);  // the edge buttons are up while the pointer is over the picture
    QApplication::processEvents();
    PaintCounter paints;
    stage.imageView()->installEventFilter(&paints);
    const int copiesBefore = viewer.copiesMade();
    double step = 40;
    for (auto _ : state) {
        const QPointF before = stage.canvas()->effectivePanOffset();
        stage.canvas()->applyPanDelta(step, 0);
        // At an end the pan stops moving: turn back.
        if (zoom > 0 && stage.canvas()->effectivePanOffset() == before) {
            step = -step;
            stage.canvas()->applyPanDelta(step, 0);
        }
        // The picture is part of every frame, also where the pan moved nothing (fitted).
        stage.imageView()->update();
        QApplication::processEvents();
    }
    state.counters["picture_paints"] = paints.count;
    state.counters["display_copies"] = viewer.copiesMade() - copiesBefore;
}
BENCHMARK(BM_PanFrame)
    ->Arg(200)
    ->Arg(100)
    ->Arg(0)
    ->ArgNames({"zoom"})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ZoomFrame(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    if (largePicture().isNull()) return state.SkipWithError("the picture did not decode");
    LargePictureStage viewer(30);
    const int copiesBefore = viewer.copiesMade();
    int percent = 30, step = 2;
    for (auto _ : state) {
        if (percent + step > 60 || percent + step < 30) step = -step;
        percent += step;
        viewer.vm.setZoomScale(percent / 100.0);
        QApplication::processEvents();
    }
    state.counters["display_copies"] = viewer.copiesMade() - copiesBefore;
}
BENCHMARK(BM_ZoomFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->UseRealTime();

// A step in the viewer between two 24-MP pictures already decoded (the viewer cache's case): the
// fitted stage of 1440×900 shown, the new picture set on the state, the event loop run and the stage
// painted. What the interface thread does per step; the smooth display copy is made on another
// thread and lands in a later frame (not timed). Counters: median_ms and max_ms of the steps.
void BM_StageStep(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    if (largePicture().isNull()) return state.SkipWithError("the picture did not decode");
    LargePictureStage viewer(0);
    const QImage pictures[] = {largePicture(), largePicture().copy()};
    std::vector<double> steps;
    QElapsedTimer clock;
    int next = 1;
    for (auto _ : state) {
        clock.start();
        viewer.vm.setViewerImage(pictures[next]);
        QApplication::processEvents();
        viewer.stage->imageView()->repaint();
        steps.push_back(clock.nsecsElapsed() / 1e6);
        next = 1 - next;
        state.PauseTiming();
        QThread::msleep(100);  // the smooth copy lands, as it would between two key presses
        QApplication::processEvents();
        state.ResumeTiming();
    }
    std::sort(steps.begin(), steps.end());
    state.counters["median_ms"] = steps[steps.size() / 2];
    state.counters["max_ms"] = steps.back();
}
BENCHMARK(BM_StageStep)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// How long this thread has waited for a core, ready to run (the scheduler's own count): the load's
// share of a step's wall time.
double threadRunQueueMs() {
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = stat.readAll().split(' ');
    return fields.size() >= 2 ? fields[1].toDouble() / 1e6 : 0;
}

// Two 24-MP JPEGs in a folder of their own.
const QString& stepFolder() {
    static const QString path = [] {
        QDir dir(workspace().path());
        dir.mkdir(QStringLiteral("step"));
        dir.cd(QStringLiteral("step"));
        BenchFixtures::seededPhoto(6000, 4000, 7).save(dir.filePath(QStringLiteral("a.jpg")), "JPEG", 90);
        BenchFixtures::seededPhoto(6000, 4000, 8).save(dir.filePath(QStringLiteral("b.jpg")), "JPEG", 90);
        return dir.path();
    }();
    return path;
}

void BM_StageStepFromFiles(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    BrowseImageCache::shared().removeAll();
    BrowseViewModel vm{BrowseEnvironment{}};
    if (!openListed(vm, QUrl::fromLocalFile(stepFolder())) || vm.filteredItems().size() != 2) {
        return state.SkipWithError("the folder did not list");
    }
    BrowseViewerStageView stage(vm, false, nullptr);
    stage.resize(1440, 900);
    stage.show();
    vm.enterViewer(vm.filteredItems().front());
    const auto bothCached = [&] {
        return !vm.isLoadingViewerImage() && std::ranges::all_of(vm.filteredItems(), [](const BrowseFileItem& item) {
            return BrowseImageCache::shared().viewerPicture(item.cacheKey()).has_value();
        });
    };
    if (!waitFor(bothCached)) return state.SkipWithError("the pictures did not decode");
    QApplication::processEvents();
    QThread::msleep(100);  // a pause before the first key press, as between the others
    QApplication::processEvents();
    stage.imageView()->repaint();
    std::vector<double> steps;
    double phases[3] = {};      // the longest navigation, event handling and paint
    std::vector<double> cpu;    // the interface thread's own CPU time per step
    std::vector<double> waits;  // its wall time neither running nor waiting for a core: blocked
    const int preparedBefore = stage.imageView()->preparedCopiesUsed();
    QElapsedTimer clock;
    int offset = 1;
    for (auto _ : state) {
        const double cpuBefore = threadCpuMs();
        const double queuedBefore = threadRunQueueMs();
        clock.start();
        vm.navigateByOffset(offset, false);
        const double navigated = clock.nsecsElapsed() / 1e6;
        QApplication::processEvents();
        const double handled = clock.nsecsElapsed() / 1e6;
        stage.imageView()->repaint();
        steps.push_back(clock.nsecsElapsed() / 1e6);
        phases[0] = std::max(phases[0], navigated);
        phases[1] = std::max(phases[1], handled - navigated);
        phases[2] = std::max(phases[2], steps.back() - handled);
        cpu.push_back(threadCpuMs() - cpuBefore);
        waits.push_back(steps.back() - cpu.back() - (threadRunQueueMs() - queuedBefore));
        offset = -offset;
        state.PauseTiming();
        QThread::msleep(100);  // what lands off the interface thread lands, as between two key presses
        QApplication::processEvents();
        state.ResumeTiming();
    }
    // The slowest step's own split: running, waiting for a core, blocked.
    const auto worst = std::size_t(std::ranges::max_element(steps) - steps.begin());
    state.counters["worst_cpu_ms"] = cpu[worst];
    state.counters["worst_blocked_ms"] = waits[worst];
    std::sort(steps.begin(), steps.end());
    state.counters["median_ms"] = steps[steps.size() / 2];
    state.counters["max_ms"] = steps.back();
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["max_cpu_ms"] = cpu.back();
    state.counters["max_blocked_ms"] = *std::ranges::max_element(waits);
    state.counters["max_state_ms"] = phases[0];
    state.counters["max_events_ms"] = phases[1];
    state.counters["max_paint_ms"] = phases[2];
    state.counters["copy_edge"] =
        vm.viewerImage() ? std::max(vm.viewerImage()->width(), vm.viewerImage()->height()) : 0;
    state.counters["prepared_copies"] = stage.imageView()->preparedCopiesUsed() - preparedBefore;
}
BENCHMARK(BM_StageStepFromFiles)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    }
    return 0;
}

void BM_RssAfterScrolling(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    bigFolder();
    largePhotos();
    BrowseImageCache::shared().removeAll();
    const double before = residentMiB();
    for (auto _ : state) {
        {
            BrowseViewModel vm{BrowseEnvironment{}};
            openListed(vm, QUrl::fromLocalFile(bigFolder()));
            BrowseGridView grid(vm, BrowseGridActions{});
            grid.resize(1200, 800);
            grid.show();
            QScrollBar* bar = grid.verticalScrollBar();
            const auto screenLoaded = [&] {
                const auto [first, end] = grid.gridLayout().indexesBetween(
                    bar->value(), bar->value() + grid.viewport()->height(), int(vm.filteredItems().size()));
                for (int i = first; i < end; ++i) {
                    if (!BrowseImageCache::shared().thumbnail(vm.filteredItems()[size_t(i)].cacheKey())) return false;
                }
                return true;
            };
            for (int value = 0;; value += grid.viewport()->height()) {
                bar->setValue(std::min(value, bar->maximum()));
                // One paint asks for the screen's thumbnails; they come in without another.
                grid.viewport()->repaint();
                if (!waitFor(screenLoaded)) state.SkipWithError("thumbnails did not arrive");
                if (value >= bar->maximum()) break;
            }
        }
        BrowseViewModel viewer{BrowseEnvironment{}};
        openListed(viewer, QUrl::fromLocalFile(QFileInfo(largePhotos().front()).absolutePath()),
                   QUrl::fromLocalFile(largePhotos().front()));
        for (int i = 0; i < 50; ++i) {
            if (!waitFor([&] { return viewer.viewerImage().has_value() && !viewer.isLoadingViewerImage(); }))
                state.SkipWithError("the picture did not arrive");
            viewer.navigateByOffset(1, false);
        }
    }
    const double after = residentMiB();
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_after_MiB"] = after;
    state.counters["growth_MiB"] = after - before;
    state.counters["cache_budgets_MiB"] = 180 + 320;
    BrowseImageCache::shared().removeAll();
}
BENCHMARK(BM_RssAfterScrolling)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
