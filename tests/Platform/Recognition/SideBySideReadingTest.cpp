#include "Platform/Recognition/SideBySideReading.h"

#include "StepFixture.h"

#include <QThreadPool>

#include <tesseract/baseapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <semaphore>
#include <set>
#include <string>
#include <vector>

namespace {

const QStringList lines{QStringLiteral("确定将选中的图片"), QStringLiteral("偏好设置"),
                        QStringLiteral("无法保存文件：磁盘已满。"), QStringLiteral("Save As Export")};

std::vector<QImage> drawnLines() {
    std::vector<QImage> images;
    for (const QString& line : lines) images.push_back(StepFixture::draw(line, {.pixelSize = 13}).image);
    return images;
}

std::string textOf(tesseract::TessBaseAPI& engine, const QImage& image) {
    engine.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    engine.SetImage(image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
    engine.SetSourceResolution(96);
    const std::unique_ptr<char[]> text(engine.GetUTF8Text());
    engine.Clear();
    return text ? text.get() : "";
}

// What each line reads on the engine alone, one after another.
std::vector<std::string> readAlone(tesseract::TessBaseAPI& engine, const std::vector<QImage>& images) {
    std::vector<std::string> read;
    for (const QImage& image : images) read.push_back(textOf(engine, image));
    return read;
}

// The readings of the lines, each into its own place, as the recogniser's are; `engines` gets the
// engine each ran on.
struct Readings {
    std::vector<std::string> read;
    std::mutex mutex;
    std::condition_variable changed;
    std::set<tesseract::TessBaseAPI*> engines;
    std::vector<SideBySideReading::Reading> list;

    explicit Readings(const std::vector<QImage>& images, bool firstWaitsForAnother = false) : read(images.size()) {
        for (size_t i = 0; i < images.size(); ++i) {
            list.emplace_back([this, &images, i, firstWaitsForAnother](tesseract::TessBaseAPI& engine) {
                {
                    std::unique_lock lock(mutex);
                    engines.insert(&engine);
                    changed.notify_all();
                    // Held until a reading has begun on another engine: both read, whatever the
                    // order their threads come in. The deadline is only reached by a hang.
                    if (i == 0 && firstWaitsForAnother) {
                        changed.wait_for(lock, std::chrono::minutes(2), [&] { return engines.size() > 1; });
                    }
                }
                read[i] = textOf(engine, images[i]);
            });
        }
    }
};

}  // namespace

TEST(SideBySideReadingTest, AnEngineToSpareReadsBesideThisOneAndReadsTheSame) {
    const std::vector<QImage> images = drawnLines();
    QThreadPool threads;
    TesseractEnginePool pool({.languages = "chi_sim", .limit = 2}, threads);
    pool.prepare(2);
    auto own = pool.take({});
    ASSERT_TRUE(own);
    const std::vector<std::string> alone = readAlone(*own, images);

    Readings readings(images, true);
    SideBySideReading::run(*own, pool, threads, readings.list);
    EXPECT_EQ(readings.engines.size(), 2u);
    EXPECT_EQ(readings.read, alone);
    own.reset();
    pool.close();
}

// Nothing to spare: this engine reads everything, and nothing waits for what never comes.
TEST(SideBySideReadingTest, WithNoEngineOrThreadToSpareThisEngineReadsThemAll) {
    const std::vector<QImage> images = drawnLines();
    for (const bool threadFree : {true, false}) {
        QThreadPool threads;
        threads.setMaxThreadCount(1);
        TesseractEnginePool pool({.languages = "chi_sim", .limit = 2}, threads);
        pool.prepare(2);
        auto own = pool.take({});
        auto other = pool.take({});
        ASSERT_TRUE(own && other);
        const std::vector<std::string> alone = readAlone(*own, images);
        // The pool's only thread held by a task waiting for the end.
        std::binary_semaphore ended(0);
        if (!threadFree) threads.start([&] { ended.acquire(); });

        Readings readings(images);
        SideBySideReading::run(*own, pool, threads, readings.list);
        EXPECT_EQ(readings.engines, std::set<tesseract::TessBaseAPI*>{own.get()}) << threadFree;
        EXPECT_EQ(readings.read, alone) << threadFree;
        if (!threadFree) ended.release();
        threads.waitForDone();
        own.reset();
        other.reset();
        pool.close();
    }
}
