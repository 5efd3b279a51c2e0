// Twenty 12-megapixel photos opened into the combine mode, with the window on an X server: the
// interface thread keeps answering while they load (no event's handling stalls it), the busy capsule shows
// the count, its Cancel button stops the load, and memory holds working copies, not the photos.
#include "State/Combine/CombineViewModel.h"
#include "State/KorvaneAppState.h"
#include "State/ExportSheetState.h"
#include "Views/Common/ExportSheetView.h"
#include "Views/Common/ImageLoadingIndicator.h"
#include "Views/MainWindow.h"
#include "Views/MainWindowView.h"
#include "support/BackgroundWorkDone.h"
#include "support/ImageLoads.h"
#include "support/InterfaceStallWatch.h"
#include "support/PeakMemory.h"
#include "support/XTools.h"
#include "support/HangFence.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using XTools::waitUntil;

constexpr int photoCount = 20;

// Photo-like content: a gradient under blocks and fine lines, so JPEG has real work to do.
QImage photo(int seed) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor::fromHsv(seed * 17 % 360, 160, 200));
    gradient.setColorAt(1, QColor::fromHsv((seed * 17 + 120) % 360, 200, 120));
    painter.fillRect(image.rect(), gradient);
    for (int y = 0; y < 3000; y += 61) {
        for (int x = (y / 61) % 7 * 13; x < 4000; x += 89) {
            painter.fillRect(x, y, 30, 17, QColor((x * 7 + seed) % 256, (y * 3) % 256, 120));
        }
    }
    return image;
}

// The process's resident memory now, in kB.
qint64 residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

class CombineLoadingXTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < photoCount; ++i) {
            const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QChar(u'0')));
            ASSERT_TRUE(photo(i).save(path, "JPEG", 90));
            urls << QUrl::fromLocalFile(path);
        }
        window.move(20, 20);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hangFence(20000)));
    }

    ImageLoadingIndicator* indicator() const { return window.findChild<ImageLoadingIndicator*>(); }

    QTemporaryDir dir;
    QList<QUrl> urls;
    KorvaneAppState state{false};
    MainWindow window{state};
};

}  // namespace

TEST_F(CombineLoadingXTest, TheWindowAnswersWhileTwentyPhotosLoad) {
    CombineViewModel& vm = state.combineVM();
    InterfaceStallWatch watch;
    const std::optional<qint64> growth = peakMemoryGrowth([&] {
        // As files opened from outside arrive: several make the combine mode.
        state.handleIncomingURLs(urls);
        ASSERT_TRUE(waitForImages(vm.imageLoader(), 300000));
    });
    ASSERT_EQ(vm.items().size(), std::size_t(photoCount));
    EXPECT_EQ(vm.layoutResult().canvasWidth, 4000);
    EXPECT_EQ(vm.layoutResult().canvasHeight, photoCount * 3000 + (photoCount - 1) * 12);
    // Decoding on the interface thread froze it for minutes.
    std::printf("while loading: %s\n", watch.summary().c_str());
    EXPECT_FALSE(watch.stalled()) << watch.summary();
    if (growth) {
        std::printf("memory growth while loading: %lld MiB\n", static_cast<long long>(*growth >> 20));
        EXPECT_LT(*growth, qint64(600) << 20);
    }
}

// The twenty photos twice over, the second twenty held until the Cancel: what was read before it is
// kept, the rest is not read.
TEST_F(CombineLoadingXTest, TheCapsuleCountsAndItsCancelStopsTheLoad) {
    CombineViewModel& vm = state.combineVM();
    HeldReads held(vm.imageLoader(), int(urls.size()));
    const QList<QUrl> many = urls + urls;
    state.handleIncomingURLs(many);
    ASSERT_TRUE(waitUntil([&] { return indicator() && indicator()->isVisible(); }, 20000));
    // At the foot of the stage: the top of the combined picture holds its title band.
    const QWidget* stage = indicator()->parentWidget();
    EXPECT_EQ(indicator()->y() + indicator()->height() + ImageLoadingIndicator::edgeInset, stage->height());
    // The Cancel button comes after a second of loading, not at once.
    auto* cancel = indicator()->findChild<QAbstractButton*>();
    ASSERT_TRUE(cancel);
    EXPECT_FALSE(indicator()->isCancelShown());
    ASSERT_TRUE(waitUntil([&] { return indicator()->isCancelShown() && !vm.items().empty(); }, 20000));
    // The capsule may still be laid out anew while the load runs: the pointer follows the button.
    ASSERT_TRUE(waitUntil(
        [&] { return XTools::movePointer(cancel->mapToGlobal(cancel->rect().center())) && cancel->underMouse(); },
        20000));
    XTools::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return !vm.imageLoader().isLoading(); }, 20000));
    const std::size_t kept = vm.items().size();
    EXPECT_GT(kept, 0u);
    EXPECT_LE(kept, std::size_t(urls.size()));
    held.open();
    ASSERT_TRUE(waitForBackgroundWork(vm));  // the decodes under way have come back
    EXPECT_EQ(vm.items().size(), kept);
    EXPECT_FALSE(indicator()->isVisible());
    // The list and its layout hold what arrived before the Cancel, nothing half added.
    EXPECT_EQ(vm.layoutResult().placements.size(), kept);
    ASSERT_TRUE(vm.previewImage());
}

// The twenty photos downwards saved through the export sheet as PNG and JPEG (saved at once, so
// the estimate and the save would encode side by side, as a quick user makes them): the files hold
// the whole 4000 × 60,228 picture, drawn from the files a band at a time.
TEST_F(CombineLoadingXTest, TwentyPhotosDownwardsExportAsPngAndJpeg) {
    const QSize joined(4000, photoCount * 3000 + (photoCount - 1) * 12);
    const QString png = dir.filePath(QStringLiteral("joined.png"));
    const QString jpeg = dir.filePath(QStringLiteral("joined.jpg"));
    const qint64 before = residentKilobytes();
    const std::optional<qint64> growth = peakMemoryGrowth([&] {
        state.handleIncomingURLs(urls);
        ASSERT_TRUE(waitForImages(state.combineVM().imageLoader(), 300000));
        for (const auto& [format, path] : {std::pair{ExportFormat::png, png}, std::pair{ExportFormat::jpeg, jpeg}}) {
            state.setShowingExportSheet(true);
            ExportSheetView* sheet = window.view()->exportSheetView();
            ASSERT_TRUE(sheet);
            ExportSheetState& sheetState = sheet->state();
            ExportOptions options = sheetState.options();
            options.format = format;
            options.pngQuantEnabled = false;
            sheetState.setOptions(options);
            ASSERT_FALSE(sheetState.errorMessage());
            sheetState.save(path);
            ASSERT_TRUE(waitUntil([&] { return !state.isShowingExportSheet(); }, 300000));
        }
    });
    EXPECT_EQ(QImageReader(png).size(), joined);
    QImageReader reader(jpeg);
    EXPECT_EQ(reader.size(), joined);
    // An eighth of the JPEG (decoded at that scale) shows the third photo where it belongs.
    reader.setScaledSize(joined / 8);
    const QImage eighth = reader.read();
    ASSERT_FALSE(eighth.isNull());
    EXPECT_NE(eighth.pixel(250, (2 * 3012 + 1500) / 8), qRgb(255, 255, 255));
    if (growth && before > 0) {
        const qint64 peak = before * 1024 + *growth;
        std::printf("resident before %lld MiB, peak while loading and exporting %lld MiB\n",
                    static_cast<long long>(before >> 10), static_cast<long long>(peak >> 20));
        EXPECT_LT(peak, qint64(600) << 20);
    }
}
