#pragma once

#include "Engine/ImageIOHelper.h"
#include "Models/Editor/AnnotationItem.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcessEnvironment>
#include <QTimer>

#include <cmath>
#include <optional>

// Inputs shared by the annotation and canvas benchmarks.
namespace BenchFixtures {

// A gradient with a grid of small coloured blocks: busy enough that scaling and blurring do work.
inline QImage photo(int width, int height) {
    QImage image = *ImageIOHelper::makeImage(width, height);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(40, 90, 160));
    gradient.setColorAt(1, QColor(230, 180, 90));
    painter.fillRect(image.rect(), gradient);
    for (int y = 0; y < height; y += 97) {
        for (int x = 0; x < width; x += 131) painter.fillRect(x, y, 40, 20, QColor((x * 7) % 256, (y * 3) % 256, 120));
    }
    return image;
}

// A photo-like picture: smooth gradients with fine detail, different for each seed.
inline QImage seededPhoto(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = qRgb(int(128 + 100 * std::sin((x + seed * 97) * 0.004) * std::cos(y * 0.005)),
                           ((x >> 3) ^ (y >> 3) ^ seed) & 0xff, (x * 3 + y * 5 + seed * 11) / 60 % 256);
        }
    }
    return image;
}

inline AnnotationItem item(AnnotationKind kind) {
    AnnotationItem result;
    result.kind = std::move(kind);
    return result;
}

// The environment for ImageMagick's programs with a policy file of their own in `folder`: Debian's
// policy refuses pictures over 16K pixels a side and 256 MiB of memory. None when the file cannot be written.
inline std::optional<QProcessEnvironment> imageMagickEnvironment(const QString& folder) {
    QFile policy(folder + QStringLiteral("/policy.xml"));
    if (!policy.open(QIODevice::WriteOnly)) return std::nullopt;
    policy.write(R"(<policymap>
  <policy domain="resource" name="memory" value="4GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="width" value="1MP"/>
  <policy domain="resource" name="height" value="1MP"/>
  <policy domain="resource" name="area" value="2GP"/>
  <policy domain="resource" name="disk" value="16GiB"/>
</policymap>
)");
    policy.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MAGICK_CONFIGURE_PATH"), folder);
    return environment;
}

// Runs the event loop until `loader` (an ImageLoader) has handed out every picture of its loads.
template <typename Loader>
void waitForImages(const Loader& loader) {
    while (loader.isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs the event loop until `condition` holds or `milliseconds` have passed; whether it holds. The
// loop sleeps between events as the program's does: a spinning interface thread would take the core
// from the workers it waits for.
template <typename Condition>
bool runEventsUntil(Condition condition, int milliseconds = 120000) {
    const QDeadlineTimer deadline(milliseconds);
    QTimer look;
    look.start(10);
    while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return condition();
}

// Runs the event loop for `milliseconds`: what was started lands meanwhile.
inline void runEventsFor(int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    runEventsUntil([&] { return deadline.hasExpired(); }, milliseconds + 1000);
}

// One application for the whole program, on the offscreen platform: widgets are painted without a display.
inline QApplication& offscreenApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace BenchFixtures
