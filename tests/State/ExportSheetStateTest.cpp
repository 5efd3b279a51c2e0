/*
 * Drives ExportSheetState through its estimate, save and copy paths, including failures and
 * outputs encoded in bands. Estimates start after a delay that passes only when a test advances
 * the manual timer, while rendering, encoding and writing go on in the background and report
 * through the event loop. Most tests therefore advance the time, then wait for the sheet's flags
 * or for counters kept by a fake encoder that can hold its calls. The round-trip test at the end
 * passes neither fake encoder nor timer, and reads the written files back to compare pixels.
 */
#include "State/ExportSheetState.h"

#include "Engine/ImageIOHelper.h"
#include "Models/ByteCountText.h"
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "Platform/WorkerPool.h"
#include "State/OutputJob.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "support/TempDir.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/ManualTimerSource.h"
#include "support/HangFence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// An encoder whose calls wait until the test lets them finish; records what it was asked.
struct GatedEncoder {
    // Guards the counters, flags and request list, which the encoding threads change while the
    // test thread steers the gate.
    std::mutex mutex;
    std::condition_variable wake;
    int started = 0;
    int released = 0;
    bool gated = true;
    bool fails = false;
    std::vector<ExportOptions> requests;
    // Calls made on Qt's shared pool, which the interface thread's drawing waits on.
    int onQtsPool = 0;

    // The bytes spell out the format number and the quality with three decimals, so 0.7 ends in
    // "-0.700". A test can tell from the data alone which options were encoded.
    static QByteArray bytesFor(const ExportOptions& options) {
        return QByteArray("encoded-") + QByteArray::number(int(options.format)) + '-' +
               QByteArray::number(options.quality, 'f', 3);
    }
    // The returned function keeps a pointer to this object, so the encoder must outlive every call
    // made through it.
    ExportSheetState::Encoder function() {
        return [this](const QImage&, const ExportOptions& options) -> std::expected<EncodedImageResult, ImageIOError> {
            std::unique_lock lock(mutex);
            // Calls are numbered from 0 in order of arrival. Call 0 passes once released is 1,
            // call 1 once it is 2, so each release() frees exactly the next call.
            const int ticket = started++;
            requests.push_back(options);
            if (QThreadPool::globalInstance()->contains(QThread::currentThread())) ++onQtsPool;
            // The wait gives up the lock, so further calls can arrive and be counted while this
            // one is held. The predicate also lets a release() made before the call take effect.
            wake.wait(lock, [&] { return !gated || released > ticket; });
            if (fails) return std::unexpected(ImageIOError::encodingFailed());
            return EncodedImageResult{bytesFor(options), std::nullopt, false, std::nullopt};
        };
    }
    // Wakes all waiters because notifying just one could pick a call whose turn has not come,
    // which would go back to sleep and leave the right one waiting.
    void release() {
        std::lock_guard lock(mutex);
        ++released;
        wake.notify_all();
    }
    // Ends the gating for good, both for calls already held and for later ones.
    void open() {
        std::lock_guard lock(mutex);
        gated = false;
        wake.notify_all();
    }
    // Takes the lock because a worker may be raising the count at the same moment.
    int startedCount() {
        std::lock_guard lock(mutex);
        return started;
    }
};

QImage opaqueImage(int w = 40, int h = 30) {
    QImage image(w, h, ImageIOHelper::bitmapFormat);
    image.fill(Qt::darkCyan);
    return image;
}

class ExportSheetStateTest : public ::testing::Test {
protected:
    ~ExportSheetStateTest() override {
        // No encoding may outlive the encoder it calls.
        encoder.open();
        OutputJob::pool().waitForDone();
        WorkerPool::shared().waitForDone();
        EXPECT_EQ(encoder.onQtsPool, 0);
    }

    // By default the picture has the 40 × 30 size that the request announces. Each call also
    // replaces the dismissal spy, so its count starts at zero for the new sheet. The message
    // callback belongs to the fixture and not to the sheet, so messages can still arrive after the
    // sheet is destroyed.
    std::unique_ptr<ExportSheetState> makeSheet(std::function<std::optional<QImage>()> render = [] {
        return std::optional<QImage>(opaqueImage());
    }) {
        ExportSheetRequest request{"Title",           "name.png",
                                   home.path(),       QSize(40, 30),
                                   std::move(render), [this](const QString& message) { messages << message; }};
        auto sheet = std::make_unique<ExportSheetState>(request, &settings, clipboard, encoder.function(), time);
        dismissals = std::make_unique<QSignalSpy>(sheet.get(), &ExportSheetState::dismissRequested);
        return sheet;
    }
    static ExportOptions withQuality(ExportOptions options, double quality) {
        options.quality = quality;
        return options;
    }
    // Lets the estimate's delay pass, then waits for the encodings and writes under way.
    bool settle(ExportSheetState& sheet) {
        // Advances by exactly the delay, so an estimate scheduled just before the call becomes
        // due. With nothing scheduled or running, settle() returns without waiting.
        time.advance(std::chrono::milliseconds(ExportSheetState::estimateDelayMs));
        return QTest::qWaitFor([&] { return !sheet.isEstimating() && !sheet.isSaving(); }, hangFence(20000));
    }

    TempHome home;
    CaptureSettingsStore settings{false};
    FakeClipboard clipboard;
    GatedEncoder encoder;
    ManualTimerSource time;
    QStringList messages;
    // Watches the sheet made last; makeSheet() replaces it.
    std::unique_ptr<QSignalSpy> dismissals;
};

TEST_F(ExportSheetStateTest, ChangesWithinTheDelayEncodeOnlyTheLastOptions) {
    encoder.open();
    auto sheet = makeSheet();
    sheet->appear();
    EXPECT_TRUE(sheet->isEstimating());
    const ExportOptions jpeg =
        withQuality({ExportFormat::jpeg, 0.5, true, RGBAColor::white(), false, 0.85, false}, 0.5);
    // No time passes between appear() and the two changes, so the estimates for the earlier
    // options are never due and one encoding remains.
    sheet->setOptions(withQuality(jpeg, 0.6));
    sheet->setOptions(withQuality(jpeg, 0.7));
    ASSERT_TRUE(settle(*sheet));
    ASSERT_EQ(encoder.requests.size(), 1u);
    EXPECT_EQ(encoder.requests[0], withQuality(jpeg, 0.7));
    ASSERT_TRUE(sheet->estimatedResult());
    EXPECT_EQ(sheet->estimatedResult()->data, GatedEncoder::bytesFor(withQuality(jpeg, 0.7)));
    // Every change went to the application's options at once.
    EXPECT_EQ(settings.exportOptions(), withQuality(jpeg, 0.7));
}

TEST_F(ExportSheetStateTest, ANewerEstimateDropsTheRunningOnesResult) {
    const std::chrono::milliseconds delay(ExportSheetState::estimateDelayMs);
    auto sheet = makeSheet();
    sheet->appear();
    time.advance(delay);
    // Waits until the first encoding is held in the gate; replacing it earlier would only test the
    // delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return encoder.startedCount() == 1; }, hangFence(20000)));
    const ExportOptions newer = withQuality(sheet->options(), 0.5);
    sheet->setOptions(newer);
    encoder.release();  // the first encoding ends after it was replaced
    // First the worker must finish, then its queued result must be delivered. In the other order
    // the checks below could pass simply because the result had not arrived yet.
    ASSERT_TRUE(WorkerPool::shared().waitForDone(20000));
    QCoreApplication::processEvents();  // its result arrives, and is dropped
    EXPECT_TRUE(sheet->isEstimating());
    EXPECT_FALSE(sheet->estimatedResult());
    // One millisecond short of the full delay, counted from setOptions(), nothing may start; the
    // next advance completes it.
    time.advance(delay - std::chrono::milliseconds(1));
    EXPECT_EQ(encoder.startedCount(), 1);  // the newer one waits for its own delay
    time.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return encoder.startedCount() == 2; }, hangFence(20000)));
    EXPECT_TRUE(sheet->isEstimating());
    // Raises the released count to 2, which lets through the second call.
    encoder.release();
    ASSERT_TRUE(settle(*sheet));
    ASSERT_TRUE(sheet->estimatedResult());
    EXPECT_EQ(sheet->estimatedResult()->data, GatedEncoder::bytesFor(newer));
}

TEST_F(ExportSheetStateTest, SaveWritesTheEstimateOrEncodesAfreshWhenOneIsPending) {
    encoder.open();
    auto sheet = makeSheet();
    sheet->appear();
    ASSERT_TRUE(settle(*sheet));
    const QString reused = home.file("reused.png");
    sheet->save(reused);
    EXPECT_TRUE(sheet->isSaving());
    ASSERT_TRUE(settle(*sheet));
    // Still the one request made for the estimate: the save wrote those bytes and did not encode
    // again.
    EXPECT_EQ(encoder.requests.size(), 1u);
    QFile file(reused);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), sheet->estimatedResult()->data);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], L10n::text(QStringLiteral("已保存 %1$@ (%2$@)"), QStringLiteral("reused.png"),
                                      ByteCountText::fileSize(sheet->estimatedResult()->data.size())));
    EXPECT_EQ(dismissals->count(), 1);

    // Saved right after a change: the older estimate is not the current options' encoding.
    const ExportOptions changed = withQuality(sheet->options(), 0.42);
    sheet->setOptions(changed);
    const QString fresh = home.file("fresh.png");
    // No time has been advanced since the change, so the only finished estimate has the old
    // quality. The save has to make its own encoding with 0.42.
    sheet->save(fresh);
    ASSERT_TRUE(settle(*sheet));
    QFile freshFile(fresh);
    ASSERT_TRUE(freshFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(freshFile.readAll(), GatedEncoder::bytesFor(changed));
}

TEST_F(ExportSheetStateTest, AFailedSaveKeepsTheSheetOpenWithItsChoicesAndNoFile) {
    struct Case {
        const char* name;
        bool encoderFails;
        bool waitForEstimate;
        bool fileExists;
        // Puts a plain file where the target's directory should be, so the target cannot be opened
        // for writing.
        bool parentIsAFile;
    };
    for (const Case& c : {Case{"encoding fails", true, false, false, false},
                          Case{"encoding fails over an existing file", true, false, true, false},
                          Case{"writing the estimate fails", false, true, false, true},
                          Case{"writing a fresh encoding fails", false, false, false, true}}) {
        SCOPED_TRACE(c.name);
        encoder.open();
        encoder.fails = c.encoderFails;
        // The list belongs to the fixture and would carry messages from one case to the next.
        messages.clear();
        auto sheet = makeSheet();
        sheet->appear();
        const ExportOptions chosen = withQuality(sheet->options(), 0.64);
        sheet->setOptions(chosen);
        // Chooses the path under test: after settling, save() has finished bytes to write; without
        // it, save() has to encode first.
        if (c.waitForEstimate) {
            ASSERT_TRUE(settle(*sheet));
        }
        QString path = home.file(QStringLiteral("out.png"));
        if (c.parentIsAFile) {
            QFile blocker(home.file("blocker"));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            path = home.file("blocker/out.png");
        }
        if (c.fileExists) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        sheet->save(path);
        ASSERT_TRUE(settle(*sheet));
        ASSERT_TRUE(sheet->errorMessage());
        // Three texts are possible. A failed encoding is reported as it is, a failed write of the
        // estimate gets the "保存失败" prefix, and a failed write after a fresh encoding gives the
        // write error without that prefix.
        const QString expected =
            c.encoderFails ? ImageIOError::encodingFailed().localizedDescription()
            : c.waitForEstimate
                ? L10n::text(QStringLiteral("保存失败：%1$@"), ImageIOError::writeFailed(path).localizedDescription())
                : ImageIOError::writeFailed(path).localizedDescription();
        if (c.encoderFails) {
            EXPECT_EQ(*sheet->errorMessage(), expected);
        } else {  // followed by why the write failed
            EXPECT_TRUE(sheet->errorMessage()->startsWith(expected + QStringLiteral(" (")))
                << sheet->errorMessage()->toStdString();
        }
        EXPECT_FALSE(sheet->isSaving());
        EXPECT_EQ(dismissals->count(), 0);
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(sheet->options(), chosen);
        QFile result(path);
        // A failed save must leave the earlier file's contents untouched. The file is then removed
        // so that the next case starts without one.
        if (c.fileExists) {
            ASSERT_TRUE(result.open(QIODevice::ReadOnly));
            EXPECT_EQ(result.readAll(), "old");
            result.close();
            QFile::remove(path);
        } else {
            EXPECT_FALSE(result.exists());
        }
        // The trailing wildcard and the hidden filter also catch a partly written file left beside
        // the target under a longer name.
        EXPECT_TRUE(QDir(QFileInfo(path).absolutePath()).entryList({"out.png*"}, QDir::Files | QDir::Hidden).isEmpty());
        QFile::remove(home.file("blocker"));
    }
}

TEST_F(ExportSheetStateTest, CopyAndSaveWithoutAnImageOnlyReport) {
    encoder.open();
    auto sheet = makeSheet([] { return std::optional<QImage>(); });
    sheet->appear();
    // The sheet is up at once; the picture it waits for never comes.
    EXPECT_TRUE(sheet->isRendering());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isRendering(); }, hangFence(20000)));
    // With no picture there is nothing to encode, so the estimate does not stay pending for ever.
    EXPECT_FALSE(sheet->isEstimating());
    sheet->copyToClipboard();
    // The copy fails in the background, so its message has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->errorMessage().has_value(); }, hangFence(20000)));
    EXPECT_EQ(sheet->errorMessage(), L10n::text(QStringLiteral("当前没有可导出的图像")));
    sheet->save(home.file("none.png"));
    ASSERT_TRUE(settle(*sheet));
    // Save words the missing picture differently from copy, so this also shows that the message
    // was replaced.
    EXPECT_EQ(sheet->errorMessage(), L10n::text(QStringLiteral("渲染输出图像失败")));
    EXPECT_FALSE(sheet->isSaving());
    EXPECT_FALSE(QFile::exists(home.file("none.png")));
    EXPECT_EQ(dismissals->count(), 0);
    EXPECT_TRUE(clipboard.written.isEmpty());
}

TEST_F(ExportSheetStateTest, CopyReportsTheRenderedImagesOwnSize) {
    encoder.open();
    // The header says 40 × 30; the image rendered is 64 × 16.
    auto sheet = makeSheet([] { return std::optional<QImage>(opaqueImage(64, 16)); });
    sheet->appear();
    // Asked for before the picture is drawn: the copy waits for it.
    sheet->copyToClipboard();
    // The sheet asks to be dismissed only after the copy is done, which makes the signal a fit
    // moment to look at the clipboard.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissals->count() == 1; }, hangFence(20000)));
    ASSERT_EQ(clipboard.written.size(), 1);
    EXPECT_EQ(clipboard.written[0].size(), QSize(64, 16));
    EXPECT_EQ(messages, QStringList{L10n::text(QStringLiteral("已复制到剪贴板 (%1$@ × %2$@)"), "64", "16")});
    EXPECT_EQ(dismissals->count(), 1);
}

TEST_F(ExportSheetStateTest, ASaveStillReportsAfterTheSheetWentAway) {
    auto sheet = makeSheet();
    sheet->appear();
    // The gate is still closed, so this save cannot have finished when the sheet is cancelled and
    // destroyed below.
    sheet->save(home.file("late.png"));
    sheet->cancel();
    sheet.reset();
    encoder.open();
    // The message comes through the request's callback, which the running save must keep alive
    // without the sheet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 1; }, hangFence(5000)));
    EXPECT_TRUE(QFile::exists(home.file("late.png")));
}

TEST_F(ExportSheetStateTest, AnOutputEncodedInBandsIsDrawnWholeOnlyForOtherFormats) {
    encoder.open();
    // Atomic because the picture may be drawn on another thread than the one reading the count.
    std::atomic_int renders = 0;
    std::vector<ExportFormat> bandFormats;
    ExportSheetRequest request{"Title", "name.png", home.path(), QSize(40, 30), [&renders] {
                                   ++renders;
                                   return std::optional<QImage>(opaqueImage());
                               }};
    request.onExported = [this](const QString& message) { messages << message; };
    // The encoded bytes go to the device, and the returned result stays empty. The data checked on
    // the estimate below is therefore what the sheet collected from that device.
    request.encodeInBands = [&bandFormats](const ExportOptions& options, const std::atomic_bool&,
                                           QIODevice& out) -> std::expected<EncodedImageResult, ImageIOError> {
        bandFormats.push_back(options.format);  // one encoding at a time here: settle() waits for each
        out.write("bands-" + GatedEncoder::bytesFor(options));
        return EncodedImageResult{};
    };
    request.mayBeTranslucent = true;
    ExportOptions options = settings.exportOptions();
    options.format = ExportFormat::png;
    // Stored before the sheet is made, because the sheet starts from the options in the settings.
    settings.setExportOptions(options);
    ExportSheetState sheet(request, &settings, clipboard, encoder.function(), time);

    sheet.appear();
    // Encoding in bands needs no whole picture, so opening the sheet must not draw one.
    EXPECT_EQ(renders, 0);
    EXPECT_TRUE(sheet.hasTransparency());  // as the request says, without a picture to look at
    ASSERT_TRUE(settle(sheet));
    ASSERT_TRUE(sheet.estimatedResult());
    EXPECT_EQ(sheet.estimatedResult()->data, "bands-" + GatedEncoder::bytesFor(options));
    sheet.save(home.file("bands.png"));
    ASSERT_TRUE(settle(sheet));
    QFile saved(home.file("bands.png"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "bands-" + GatedEncoder::bytesFor(options));

    // WebP needs the whole picture: drawn once, encoded by the sheet's encoder.
    options.format = ExportFormat::webp;
    sheet.setOptions(options);
    ASSERT_TRUE(settle(sheet));
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(sheet.estimatedResult()->data, GatedEncoder::bytesFor(options));
    options.format = ExportFormat::jpeg;
    sheet.setOptions(options);
    ASSERT_TRUE(settle(sheet));
    EXPECT_EQ(sheet.estimatedResult()->data, "bands-" + GatedEncoder::bytesFor(options));
    // PNG appears once although it was estimated and saved: the save reused the estimate. WebP is
    // absent because it went to the sheet's encoder, whose single request is checked next.
    EXPECT_EQ(bandFormats, (std::vector{ExportFormat::png, ExportFormat::jpeg}));
    EXPECT_EQ(encoder.requests.size(), 1u);
    EXPECT_EQ(renders, 1);
}

// A band encoding takes seconds for a large output: one no longer wanted stops, so a change of options
// or a save does not encode beside it. The save itself is never stopped, even once the sheet is gone.
TEST_F(ExportSheetStateTest, ABandEncodingNoLongerWantedStopsAndTheSaveRunsAlone) {
    std::atomic_int running = 0;
    std::atomic_int stopped = 0;
    std::atomic_bool finish = false;
    // The picture callback yields nothing, so any bytes produced here can only come from the band
    // encoder.
    ExportSheetRequest request{"Title", "name.png", home.path(), QSize(40, 30), [] { return std::nullopt; }};
    request.encodeInBands = [&](const ExportOptions& options, const std::atomic_bool& stop,
                                QIODevice& out) -> std::expected<EncodedImageResult, ImageIOError> {
        ++running;
        // A limit on the loop: if neither flag is ever set, the test fails on its counters instead
        // of hanging.
        QDeadlineTimer deadline(hangFence(20000));
        while (!stop && !finish && !deadline.hasExpired()) QThread::msleep(1);
        // Lowered before the stopped count is raised, so a test that sees the new stopped count
        // knows that this call no longer counts as running.
        --running;
        if (stop) {
            ++stopped;
            return std::unexpected(ImageIOError::encodingFailed());
        }
        out.write(GatedEncoder::bytesFor(options));
        return EncodedImageResult{};
    };
    ExportOptions options = settings.exportOptions();
    options.format = ExportFormat::png;
    settings.setExportOptions(options);
    auto sheet = std::make_unique<ExportSheetState>(request, &settings, clipboard, encoder.function(), time);
    // Makes the pending estimate due and returns once its encoding is inside the loop. It expects
    // no other encoding to be running, or the count of 1 could mean the old one.
    const auto startEstimate = [&] {
        time.advance(std::chrono::milliseconds(ExportSheetState::estimateDelayMs));
        return QTest::qWaitFor([&] { return running == 1; }, hangFence(20000));
    };
    sheet->appear();
    ASSERT_TRUE(startEstimate());
    options.format = ExportFormat::jpeg;
    sheet->setOptions(options);
    // The change alone must stop the PNG encoding, before any time passes. Waiting for running to
    // reach 0 keeps it from being mistaken for the next estimate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped == 1 && running == 0; }, hangFence(20000)));
    ASSERT_TRUE(startEstimate());

    const QString path = home.file("alone.jpg");
    sheet->save(path);
    // The save's own encoding starts once the stopped estimate has given way; a busy machine takes a while.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped == 2 && running == 1; }, hangFence(20000)));
    EXPECT_EQ(time.pendingCount(), 0);  // no estimate waits for its turn after the save
    time.advance(std::chrono::milliseconds(ExportSheetState::estimateDelayMs));
    EXPECT_EQ(running, 1);  // and no estimate after it
    // The sheet goes while the save is still held in its loop. Setting finish first could let the
    // save end before the sheet is gone, and the case would not be tested.
    sheet.reset();
    finish = true;
    ASSERT_TRUE(WorkerPool::shared().waitForDone(20000));
    QCoreApplication::processEvents();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), GatedEncoder::bytesFor(options));
    // Still two: destroying the sheet did not set the save's stop flag.
    EXPECT_EQ(stopped, 2);
}

// A band-encoded file larger than an estimate keeps is only counted, then encoded again straight into
// the file; one that fails on the way leaves the old file as it was.
TEST_F(ExportSheetStateTest, ALargeBandEncodedFileIsCountedAndWrittenStraightToTheFile) {
    // Just past the limit, so the estimate may report a size but must not hold the data.
    const qint64 large = ExportSheetState::estimateKeepLimit + 3;
    std::atomic_int encodings = 0;
    std::atomic_bool failHalfway = false;
    ExportSheetRequest request{"Title", "name.png", home.path(), QSize(40, 30), [] { return std::nullopt; }};
    request.onExported = [this](const QString& message) { messages << message; };
    request.encodeInBands = [&](const ExportOptions&, const std::atomic_bool&,
                                QIODevice& out) -> std::expected<EncodedImageResult, ImageIOError> {
        ++encodings;
        const QByteArray piece(1024 * 1024, 'p');
        // Writes full pieces until less than one is left; the min below cuts the last one, so the
        // total is exactly large.
        for (qint64 left = large; left > 0; left -= piece.size()) {
            // Fails only after about half the bytes have gone out, so the device already holds a
            // partial file when the error is returned.
            if (failHalfway && left < large / 2) return std::unexpected(ImageIOError::encodingFailed());
            if (out.write(piece.constData(), std::min<qint64>(left, piece.size())) < 0) {
                return std::unexpected(ImageIOError::encodingFailed());
            }
        }
        return EncodedImageResult{};
    };
    ExportOptions options = settings.exportOptions();
    options.format = ExportFormat::png;
    settings.setExportOptions(options);
    ExportSheetState sheet(request, &settings, clipboard, encoder.function(), time);
    sheet.appear();
    ASSERT_TRUE(settle(sheet));
    ASSERT_TRUE(sheet.estimatedResult());
    // The size comes from counting what the encoder wrote, since the data itself is empty.
    EXPECT_EQ(sheet.estimatedResult()->fileSize(), large);
    EXPECT_TRUE(sheet.estimatedResult()->data.isEmpty());

    const QString path = home.file("large.png");
    sheet.save(path);
    ASSERT_TRUE(settle(sheet));
    // One encoding for the estimate and one for the save, which had no kept bytes to reuse.
    EXPECT_EQ(encodings, 2);
    EXPECT_EQ(QFileInfo(path).size(), large);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], L10n::text(QStringLiteral("已保存 %1$@ (%2$@)"), QStringLiteral("large.png"),
                                      ByteCountText::fileSize(large)));

    failHalfway = true;
    // Saves over the good file from the step before, with an encoder that now breaks off midway.
    sheet.save(path);
    ASSERT_TRUE(settle(sheet));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(sheet.errorMessage(), ImageIOError::encodingFailed().localizedDescription());
    EXPECT_EQ(QFileInfo(path).size(), large);
    // The list must hold the target alone; a leftover partial file with a longer name would show
    // up as a second entry.
    EXPECT_EQ(QDir(home.path()).entryList({"large.png*"}, QDir::Files | QDir::Hidden), QStringList{"large.png"});
}

}  // namespace

namespace {

// A picture with a transparent border around opaque content.
QImage framedImage() {
    QImage image(48, 32, ImageIOHelper::bitmapFormat);
    image.fill(Qt::transparent);
    // Opaque content covers x 4 to 43 and y 4 to 27, with a colour that changes from pixel to
    // pixel. The largest values, 43 × 5 = 215 and 27 × 7 = 189, stay within a colour channel. The
    // pixel at (20, 10), sampled by the round-trip test, is (100, 70, 120).
    for (int y = 4; y < 28; ++y) {
        for (int x = 4; x < 44; ++x) image.setPixelColor(x, y, QColor(x * 5, y * 7, 120));
    }
    return image;
}

TEST_F(ExportSheetStateTest, APicturePastTheFormatsLimitIsRefusedAndTheSheetStaysOpen) {
    encoder.open();
    // The refusal is compared with its literal Chinese text, so the language is fixed here and set
    // to English again at the end.
    L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
    // One pixel wider than the 16383 that the message names; a height of 2 keeps the picture
    // small.
    auto sheet = makeSheet([] { return std::optional<QImage>(opaqueImage(16384, 2)); });
    ExportOptions webp = sheet->options();
    webp.format = ExportFormat::webp;
    // WebP is chosen before the sheet appears, so the limit is checked against the picture as soon
    // as it is drawn.
    sheet->setOptions(webp);
    sheet->appear();
    // Said once the picture is drawn: the header's size is within the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isRendering(); }, hangFence(20000)));
    EXPECT_EQ(sheet->errorMessage(), QStringLiteral("图片过大，WebP 每边最多 16383 像素"));
    EXPECT_FALSE(sheet->isEstimating());
    sheet->save(home.file("wide.webp"));
    ASSERT_TRUE(settle(*sheet));
    EXPECT_FALSE(QFile::exists(home.file("wide.webp")));
    EXPECT_EQ(dismissals->count(), 0);
    // The picture is refused before encoding, for the estimate and for the save alike.
    EXPECT_EQ(encoder.startedCount(), 0);
    // A format that takes the size clears the message.
    ExportOptions png = webp;
    png.format = ExportFormat::png;
    sheet->setOptions(png);
    // Checked without waiting: the message goes as part of the change itself.
    EXPECT_FALSE(sheet->errorMessage());
    L10n::setLanguage(InterfaceLanguage::english);
}

TEST(ExportSheetRoundTripTest, EachFormatIsWrittenWithTheChosenOptions) {
    struct Case {
        ExportFormat format;
        bool lossless;  // WebP only
        bool keepAlpha;
        bool exactPixels;
    };
    // Pure red, so a corner flattened onto it is easily told from transparent or black.
    const RGBAColor fill{1, 0, 0, 1};
    // Exact pixels are asked of PNG, TIFF and lossless WebP with alpha kept. The lossy formats and
    // the flattened PNG are compared at one inner point and one corner.
    for (const Case& c :
         {Case{ExportFormat::png, false, true, true}, Case{ExportFormat::tiff, false, true, true},
          Case{ExportFormat::webp, true, true, true}, Case{ExportFormat::png, false, false, false},
          Case{ExportFormat::jpeg, false, true, false}, Case{ExportFormat::webp, false, true, false},
          Case{ExportFormat::avif, false, true, false}, Case{ExportFormat::heic, false, false, false}}) {
        SCOPED_TRACE(rawValue(c.format).toStdString() + (c.lossless ? " lossless" : "") +
                     (c.keepAlpha ? "" : " flattened"));
        TempHome home;
        CaptureSettingsStore settings(false);
        FakeClipboard clipboard;
        QStringList messages;
        const QImage source = framedImage();
        // Neither an encoder nor a timer is passed, so the sheet uses its defaults: real
        // encodings, and a delay that passes in real time.
        ExportSheetState sheet(
            {"T", "picture", home.path(), source.size(), [&] { return std::optional<QImage>(source); },
             [&](const QString& message) { messages << message; }},
            &settings, clipboard);
        sheet.appear();
        sheet.setOptions({c.format, 0.9, c.keepAlpha, fill, false, 0.85, c.lossless});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.isEstimating(); }, hangFence(20000)));
        ASSERT_TRUE(sheet.estimatedResult());
        const QString path = home.file("picture." + ExportFormats::fileExtension(c.format));
        sheet.save(path);
        // The export message marks the end of the save; only then is the file complete enough to
        // read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 1; }, hangFence(20000)));
        // Ties the size shown to the user to the file on disk.
        EXPECT_EQ(QFileInfo(path).size(), sheet.estimatedResult()->data.size());
        const auto written = ImageIOHelper::loadImage(path);
        ASSERT_TRUE(written);
        ASSERT_EQ(written->size(), source.size());
        const QColor corner = written->pixelColor(0, 0);
        const QColor inside = written->pixelColor(20, 10);
        const QColor expectedInside = source.pixelColor(20, 10);
        if (c.exactPixels) {
            // Brings both pictures to the same pixel layout first, as loading may return another
            // format and a byte comparison would then differ for equal colours.
            const QImage decoded = written->convertToFormat(source.format());
            for (int y = 0; y < source.height(); ++y) {
                // Compares row by row and only the pixels, 4 bytes each, because a scan line may
                // end in padding with arbitrary contents.
                ASSERT_EQ(
                    std::memcmp(decoded.constScanLine(y), source.constScanLine(y), std::size_t(source.width()) * 4), 0)
                    << y;
            }
        } else {
            // Lossy compression shifts colours a little, so each channel may be off by up to 12.
            EXPECT_NEAR(inside.red(), expectedInside.red(), 12);
            EXPECT_NEAR(inside.green(), expectedInside.green(), 12);
            EXPECT_NEAR(inside.blue(), expectedInside.blue(), 12);
        }
        // JPEG has no alpha channel, so it is flattened even when keeping alpha was asked for.
        if (!c.keepAlpha || c.format == ExportFormat::jpeg) {
            // Flattened onto the fill colour.
            EXPECT_EQ(corner.alpha(), 255);
            // The fill is 255, 0, 0; the bounds leave room for lossy coding.
            EXPECT_GT(corner.red(), 220);
            EXPECT_LT(corner.green(), 40);
        } else {
            // Holds for the lossy WebP and AVIF cases too: the corner must stay fully transparent,
            // not nearly so.
            EXPECT_EQ(corner.alpha(), 0);
        }
    }
}

}  // namespace
