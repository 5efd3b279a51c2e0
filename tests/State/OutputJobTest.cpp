#include "State/OutputJob.h"
#include "support/HangFence.h"

#include <QImage>
#include <QThread>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

// The progress a drawing reports reaches the job while it runs, and its end clears both the running
// state and the progress once the picture is delivered.
TEST(OutputJobTest, ProgressIsShownWhileDrawingAndClearedAtTheEnd) {
    OutputJob job;
    std::atomic_bool release = false;
    int delivered = 0;
    job.start(OutputRender{QStringLiteral("half"),
                           [&release](const RenderProgress& progress) -> OutputRender::Result {
                               progress(1, 2);
                               while (!release.load()) QThread::msleep(1);
                               return QImage(4, 4, QImage::Format_RGBA8888_Premultiplied);
                           }},
              [&delivered](const OutputRender::Result& picture, const QString& name) {
        delivered += picture.has_value() && name == QStringLiteral("half");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return job.progress() == 0.5; }, hangFence(20000)));
    EXPECT_TRUE(job.isRunning());
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !job.isRunning(); }, hangFence(20000)));
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(job.progress(), 0);
}
