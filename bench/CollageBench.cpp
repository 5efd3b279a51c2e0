// Hot paths of the collage, in this process, from pictures already decoded into memory.
//
//   Export3x3      a 2000 × 2000 "c9_3x3" collage (margin 24, spacing 20, radius 16) from nine 24-MP
//                  photos (6000 × 4000): the full-size render, and the render plus PNG encoding.
//                  Each cell's visible part is box-averaged by a whole factor and placed with cubic
//                  sampling (OpenCV, its own worker threads), then drawn inside the rounded outline.
//                  "/libvips" does the same work with libvips 8.14 in this process: each photo cut to its
//                  cell's aspect and shrunk to the cell (vips_thumbnail_image, centre crop, Lanczos),
//                  joined with vips_arrayjoin (20-pixel gaps), framed by the margin on white, and for
//                  the PNG variant saved with vips_pngsave_buffer (zlib 6). It has no rounded corners.
//                  Both sides use worker threads, which the CPU column (this thread only) does not
//                  count: compare the real times.
//   Export3x3Files the same collage from the nine photos as JPEG files on disk (quality 90), to a PNG file:
//                  "/korvane" decodes the files (ImageIOHelper::loadImage, as adding images does; no
//                  thumbnails), renders at full size as above and writes the PNG (PngEncoder, written
//                  to a file). "/imagemagick" runs `montage p0.jpg … p8.jpg -resize 637x637^ -gravity
//                  center -extent 637x637 -tile 3x3 -geometry +10+10 -background white -depth 8 out.png`
//                  (ImageMagick 6.9 Q16) as a process, its start included: each photo decoded, shrunk
//                  to fill its 637-pixel tile (ImageMagick's default resize filter) and centre-cropped,
//                  20-pixel gaps; a 1971 × 1971 picture without outer margin or rounded corners, so
//                  a little less to draw and encode than ours. Both use worker threads: real times.
//   DividerDrag    one drag event on a nine-cell collage: the divider move, its validity test and
//                  the 800-pixel preview from 1200-pixel thumbnails with the canvas's cache (cells the
//                  move leaves alone are not resampled again); the canvas's chrome is not included.
//                  "kept:1" draws as the canvas does, into its kept bitmap (CollagePreviewBitmap: only
//                  the cells the move changes are painted again); "kept:0" draws a fresh bitmap for
//                  every event with the same renderer, as the canvas did before it kept one.
//   DividerDragWithChrome
//                  the same drag as the user makes it: a 700 × 700 canvas view (offscreen) over the
//                  view model with the nine photos added from the JPEG files, the first divider
//                  grabbed with the mouse; one event is a mouse move (hit test, edit, validity, the
//                  800-pixel kept preview) and the view painted into a bitmap (the preview stretched
//                  to the view, bilinear into the bitmap kept between events, then the chrome: divider
//                  highlight, outlines).
//   SpacingStep    one spacing slider step with the preview at the 2600-pixel edge, with the cache
//                  (every cell changes size, so every cell is resampled and painted); kept as above.
//                  "values:10" steps through ten spacings, so every step resamples all nine pieces (on
//                  the calling thread: bilinear in two passes, then composited by CollageCellFill's
//                  loops); "values:2" goes back and forth between two whose pieces the cache keeps,
//                  so it measures the painting alone. The "process_time" runs count the CPU time of all
//                  threads. The first drawing (the whole bitmap, pictures turned) is made before timing; the
//                  runs last two seconds, so the steady state of a drag counts, not its first steps (whose
//                  new pieces land on fresh memory pages). "faults" counts this thread's page faults per step,
//                  the first steps included: until the cache lets go of the first drawing's pieces, whose
//                  memory the later ones reuse, the new pieces take fresh pages (about 700 faults each).
//   Thumbnails     the 156 template pictures (78 templates, selected and not), drawn cold: fills, strokes
//                  (outlines from QPainterPathStroker) and gaps by CollageCellFill's loops on this thread.
#include "BenchFixtures.h"
#include "Engine/Collage/CollageOrientationCache.h"
#include "Engine/Collage/CollagePreviewBitmap.h"
#include "Engine/Collage/CollageRenderer.h"
#include "Engine/Collage/CollageTemplateThumbnails.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/PngEncoder.h"
#include "Models/Collage/CollageTemplateCatalog.h"
#include "support/TempDir.h"
#include "support/fakes/FakeClipboard.h"

#include <QApplication>
#include <QMouseEvent>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <vips/vips.h>

// Built without Qt's keywords for libvips' headers; these two headers use them.
#define signals Q_SIGNALS
#define emit Q_EMIT
#include "State/Collage/CollageViewModel.h"
#include "Views/Collage/CollageCanvasView.h"
#undef signals
#undef emit

#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <variant>

namespace {

QImage photo(int seed) {
    QImage result = *ImageIOHelper::makeImage(6000, 4000);
    for (int y = 0; y < result.height(); ++y) {
        uchar* p = result.scanLine(y);
        for (int x = 0; x < result.width(); ++x, p += 4) {
            p[0] = uchar(128 + 100 * std::sin((x + seed * 97) * 0.004) * std::cos(y * 0.005));
            p[1] = uchar(((x >> 3) ^ (y >> 3) ^ seed) & 0xff);
            p[2] = uchar((x * 3 + y * 5 + seed * 11) / 60 % 256);
            p[3] = 255;
        }
    }
    return result;
}

const QList<QImage>& photos() {
    static const QList<QImage> images = [] {
        QList<QImage> list;
        for (int i = 0; i < 9; ++i) list.append(photo(i));
        return list;
    }();
    return images;
}

const CollageTemplate& templateNamed(const QString& id) {
    for (const CollageTemplate& t : CollageTemplateCatalog::allTemplates()) {
        if (t.id == id) return t;
    }
    return CollageTemplateCatalog::defaultTemplate();
}

CollageRenderer::Cells nineCells() {
    CollageRenderer::Cells cells;
    for (int i = 0; i < 9; ++i) {
        CollageCellContent content;
        content.id = QUuid::createUuid();
        content.image = photos()[i];
        content.thumbnail = ImageIOHelper::makeThumbnail(content.image, 1200);
        cells.insert(i, content);
    }
    return cells;
}

const CollageRenderer::Cells& cells() {
    static const CollageRenderer::Cells shared = nineCells();
    return shared;
}

void BM_Export3x3_korvane(benchmark::State& state) {
    const CollageLayoutGraph& layout = templateNamed(QStringLiteral("c9_3x3")).layout;
    const CollageSettings settings;
    cells();
    for (auto _ : state) {
        std::optional<QImage> image = CollageRenderer::render(layout, cells(), settings, false, 1);
        if (state.range(0) == 1) benchmark::DoNotOptimize(PngEncoder::encode(*image));
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_Export3x3_korvane)->Arg(0)->Arg(1)->ArgNames({"png"})->Unit(benchmark::kMillisecond)->UseRealTime();

struct VipsUnref {
    void operator()(VipsImage* image) const { g_object_unref(image); }
};
using VipsImagePtr = std::unique_ptr<VipsImage, VipsUnref>;

bool vipsReady() {
    static const bool ready = [] {
        if (VIPS_INIT("CollageBench") != 0) return false;
        vips_cache_set_max(0);
        return true;
    }();
    return ready;
}

VipsImagePtr toVips(const QImage& image) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    VipsImagePtr raw(vips_image_new_from_memory_copy(rgba.constBits(), size_t(rgba.sizeInBytes()), rgba.width(),
                                                     rgba.height(), 4, VIPS_FORMAT_UCHAR));
    VipsImage* tagged = nullptr;
    if (!raw || vips_copy(raw.get(), &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) != 0) return {};
    return VipsImagePtr(tagged);
}

// The nine photos as JPEG files, written once per run.
const QStringList& jpegFiles() {
    static QTemporaryDir dir;
    static const QStringList files = [] {
        QStringList paths;
        for (int i = 0; i < photos().size(); ++i) {
            const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
            photos()[i].save(path, "JPEG", 90);
            paths << path;
        }
        return paths;
    }();
    return files;
}

void BM_Export3x3Files_korvane(benchmark::State& state) {
    const CollageLayoutGraph& layout = templateNamed(QStringLiteral("c9_3x3")).layout;
    const CollageSettings settings;
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("collage.png"));
    for (auto _ : state) {
        CollageRenderer::Cells cells;
        for (int i = 0; i < jpegFiles().size(); ++i) {
            CollageCellContent content;
            content.image = ImageIOHelper::loadImage(jpegFiles()[i]).value_or(QImage());
            cells.insert(i, content);
        }
        const std::optional<QByteArray> png =
            PngEncoder::encode(*CollageRenderer::render(layout, cells, settings, false, 1));
        QFile file(target);
        if (!png || !file.open(QIODevice::WriteOnly) || file.write(*png) != png->size())
            return state.SkipWithError("no PNG written");
    }
}
BENCHMARK(BM_Export3x3Files_korvane)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_Export3x3Files_imagemagick(benchmark::State& state) {
    QTemporaryDir out;
    const std::optional<QProcessEnvironment> environment = BenchFixtures::imageMagickEnvironment(out.path());
    if (!environment) return state.SkipWithError("no policy file");
    const QStringList arguments =
        jpegFiles() +
        QStringLiteral(
            "-resize 637x637^ -gravity center -extent 637x637 -tile 3x3 -geometry +10+10 -background white "
            "-depth 8")
            .split(u' ') +
        QStringList{out.filePath(QStringLiteral("collage.png"))};
    for (auto _ : state) {
        QProcess montage;
        montage.setProcessEnvironment(*environment);
        montage.start(QStringLiteral("montage"), arguments);
        if (!montage.waitForFinished(600'000) || montage.exitStatus() != QProcess::NormalExit ||
            montage.exitCode() != 0)
            return state.SkipWithError("montage failed");
    }
}
BENCHMARK(BM_Export3x3Files_imagemagick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_Export3x3_libvips(benchmark::State& state) {
    if (!vipsReady()) {
        state.SkipWithError("libvips did not start");
        return;
    }
    std::vector<VipsImagePtr> inputs;
    for (const QImage& image : photos()) inputs.push_back(toVips(image));
    // Content 1952 wide: three cells of (1952 − 40) / 3 with 20-pixel gaps.
    const int cell = (1952 - 40) / 3;
    for (auto _ : state) {
        std::vector<VipsImage*> tiles;
        for (const VipsImagePtr& input : inputs) {
            VipsImage* tile = nullptr;
            vips_thumbnail_image(input.get(), &tile, cell, "height", cell, "crop", VIPS_INTERESTING_CENTRE, nullptr);
            tiles.push_back(tile);
        }
        VipsImage* joined = nullptr;
        vips_arrayjoin(tiles.data(), &joined, 9, "across", 3, "shim", 20, "background",
                       vips_array_double_newv(4, 255.0, 255.0, 255.0, 255.0), nullptr);
        VipsImage* framed = nullptr;
        vips_embed(joined, &framed, 24, 24, 2000, 2000, "extend", VIPS_EXTEND_WHITE, nullptr);
        if (state.range(0) == 1) {
            void* buffer = nullptr;
            size_t length = 0;
            vips_pngsave_buffer(framed, &buffer, &length, "compression", 6, nullptr);
            g_free(buffer);
        } else {
            VipsImagePtr done(vips_image_copy_memory(framed));
            benchmark::DoNotOptimize(done);
        }
        g_object_unref(framed);
        g_object_unref(joined);
        for (VipsImage* tile : tiles) g_object_unref(tile);
    }
}
BENCHMARK(BM_Export3x3_libvips)->Arg(0)->Arg(1)->ArgNames({"png"})->Unit(benchmark::kMillisecond)->UseRealTime();

// One preview as the canvas draws it: into its kept bitmap (kept = 1), or a fresh bitmap for every step
// (kept = 0, as the canvas drew before it kept one).
struct Preview {
    bool kept;
    CollageOrientationCache cache;
    CollagePreviewBitmap bitmap;
    void draw(const CollageLayoutGraph& layout, const CollageSettings& settings, double scale) {
        if (kept) {
            benchmark::DoNotOptimize(bitmap.render(layout, cells(), settings, scale, cache));
        } else {
            benchmark::DoNotOptimize(CollageRenderer::render(layout, cells(), settings, true, scale, &cache));
        }
    }
};

void BM_DividerDrag(benchmark::State& state) {
    const CollageLayoutGraph layout = templateNamed(QStringLiteral("c9_3x3")).layout;
    CollageSettings settings;
    cells();
    // The canvas keeps one cache across its redraws.
    Preview preview{state.range(0) == 1, {}, {}};
    preview.draw(layout, settings, 800.0 / 2000);
    int step = 0;
    for (auto _ : state) {
        const double dx = 0.001 * (step++ % 40);
        const CollageLayoutGraph moved = layout.movingEdge(1, 2, QSizeF(dx, 0), false);
        benchmark::DoNotOptimize(moved.isGeometricallyValid());
        preview.draw(moved, settings, 800.0 / 2000);
    }
}
BENCHMARK(BM_DividerDrag)->Arg(0)->Arg(1)->ArgNames({"kept"})->Unit(benchmark::kMillisecond)->UseRealTime();

// Page faults of this thread so far: a fresh page costs a fault, which on a busy virtual machine costs more than
// the pixels written to it.
long pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A 3×3 collage of the photos on a 700 × 700 canvas, redrawn as the workspace redraws it, and the first
// column's divider found as the pointer finds it.
struct DividerRig {
    TempHome home;
    FakeClipboard clipboard;
    CollageViewModel vm{clipboard};
    std::unique_ptr<CollageCanvasView> canvas;
    QImage frame;
    QPointF grip;

    DividerRig() {
        vm.selectTemplate(templateNamed(QStringLiteral("c9_3x3")));
        for (int i = 0; i < jpegFiles().size(); ++i) vm.setImage(QUrl::fromLocalFile(jpegFiles()[i]), i);
        BenchFixtures::waitForImages(vm.imageLoader());
        canvas = std::make_unique<CollageCanvasView>(vm);
        QObject::connect(&vm, &CollageViewModel::changed, canvas.get(), [this](CollageViewModel::Field field) {
            if (field == CollageViewModel::Field::renderVersion) canvas->syncFromViewModel();
        });
        canvas->resize(700, 700);
        canvas->syncFromViewModel();
        frame = QImage(canvas->size(), QImage::Format_ARGB32_Premultiplied);
        for (double x = 150; x < 350 && grip.isNull(); x += 1) {
            send(QEvent::MouseMove, QPointF(x, 350), Qt::NoButton);
            const auto& target = canvas->hoverTarget();
            if (target && std::holds_alternative<CollageCanvasHitTesting::EdgeTarget>(*target)) grip = QPointF(x, 350);
        }
    }

    void send(QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
        QMouseEvent event(type, p, canvas->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas.get(), &event);
    }
    void render() { canvas->render(&frame); }
};

void BM_DividerDragWithChrome(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    DividerRig rig;
    if (rig.grip.isNull()) return state.SkipWithError("no divider under the pointer");
    if (rig.vm.cells().size() != 9) return state.SkipWithError("pictures not added");
    rig.send(QEvent::MouseButtonPress, rig.grip, Qt::LeftButton);
    const int renders = rig.canvas->renderCount();
    int step = 0;
    const long faults = pageFaults();
    for (auto _ : state) {
        rig.send(QEvent::MouseMove, rig.grip + QPointF(1 + step++ % 40, 0), Qt::LeftButton);
        rig.render();
    }
    state.counters["faults"] = benchmark::Counter(double(pageFaults() - faults), benchmark::Counter::kAvgIterations);
    rig.send(QEvent::MouseButtonRelease, rig.grip, Qt::NoButton);
    if (rig.canvas->renderCount() - renders < step) state.SkipWithError("a move did not redraw the preview");
}
BENCHMARK(BM_DividerDragWithChrome)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first move after the divider is grabbed, each time from a fresh grab of a collage drawn at rest:
// the step whose pieces are all new (the moved cells' earlier pieces are of another placement).
void BM_FirstDividerStep(benchmark::State& state) {
    BenchFixtures::offscreenApplication();
    DividerRig rig;
    rig.render();
    if (rig.grip.isNull()) return state.SkipWithError("no divider under the pointer");
    long faults = 0;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to rest, then grabbed again, as a user lets go and takes the divider anew.
        rig.send(QEvent::MouseButtonPress, rig.grip, Qt::LeftButton);
        const long before = pageFaults();
        state.ResumeTiming();
        rig.send(QEvent::MouseMove, rig.grip + QPointF(step++ % 2 ? 3 : -3, 0), Qt::LeftButton);
        rig.render();
        state.PauseTiming();
        faults += pageFaults() - before;
        rig.send(QEvent::MouseButtonRelease, rig.grip, Qt::NoButton);
        rig.grip += QPointF(step % 2 ? -3 : 3, 0);
        rig.render();
        state.ResumeTiming();
    }
    state.counters["faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstDividerStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_SpacingStep(benchmark::State& state) {
    const CollageLayoutGraph& layout = templateNamed(QStringLiteral("c9_3x3")).layout;
    CollageSettings settings;
    settings.canvasWidth = 4000;
    settings.canvasHeight = 4000;
    cells();
    Preview preview{state.range(0) == 1, {}, {}};
    preview.draw(layout, settings, 2600.0 / 4000);
    int step = 0;
    const long faults = pageFaults();
    for (auto _ : state) {
        settings.spacing = 20 + 2 * (step++ % state.range(1));
        preview.draw(layout, settings, 2600.0 / 4000);
    }
    state.counters["faults"] = benchmark::Counter(double(pageFaults() - faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SpacingStep)
    ->Args({0, 10})
    ->Args({1, 10})
    ->Args({1, 2})
    ->ArgNames({"kept", "values"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
// The same with the CPU time of every thread: the work a step costs whatever the machine's load.
BENCHMARK(BM_SpacingStep)
    ->Args({1, 10})
    ->Args({1, 2})
    ->ArgNames({"kept", "values"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime(2)
    ->UseRealTime();

void BM_TemplateThumbnailsCold(benchmark::State& state) {
    const QList<CollageTemplate>& all = CollageTemplateCatalog::allTemplates();
    for (auto _ : state) {
        for (const CollageTemplate& t : all) {
            benchmark::DoNotOptimize(CollageTemplateThumbnails::render(t, false));
            benchmark::DoNotOptimize(CollageTemplateThumbnails::render(t, true));
        }
    }
}
BENCHMARK(BM_TemplateThumbnailsCold)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
