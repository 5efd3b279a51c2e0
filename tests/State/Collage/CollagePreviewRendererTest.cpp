#include "State/Collage/CollagePreviewRenderer.h"

#include "Engine/Collage/CollageRenderer.h"
#include "Models/Collage/CollageTemplateCatalog.h"
#include "support/HangFence.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

CollageCellContent cell(int width, int height, QColor colour) {
    CollageCellContent content;
    content.id = QUuid::createUuid();
    content.thumbnail = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
    content.thumbnail.fill(colour);
    return content;
}

struct Scene {
    CollageLayoutGraph layout = CollageTemplateCatalog::templates(4, std::nullopt).first().layout;
    CollageRenderer::Cells cells{{0, cell(60, 40, Qt::red)}, {1, cell(40, 60, Qt::blue)}};
    CollageSettings settings;
    Scene() {
        settings.canvasWidth = 300;
        settings.canvasHeight = 200;
    }
    // The preview as a whole drawing on this thread makes it.
    QImage expected() const {
        return CollageRenderer::render(layout, cells, settings, true, 1)
            ->convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    }
};

QImage comparable(const QImage& image) { return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied); }

}  // namespace

TEST(CollagePreviewRendererTest, ARestingPreviewIsDrawnOnAWorkerAndShownWhenReady) {
    CollagePreviewRenderer renderer;
    QSignalSpy ready(&renderer, &CollagePreviewRenderer::ready);
    Scene scene;
    renderer.renderSoon(scene.layout, scene.cells, scene.settings, 1);
    // Back at once; nothing drawn yet.
    EXPECT_TRUE(renderer.isRendering());
    EXPECT_TRUE(renderer.image().isNull());
    ASSERT_TRUE(ready.wait(20000));
    EXPECT_FALSE(renderer.isRendering());
    EXPECT_EQ(comparable(renderer.image()), scene.expected());
}

// Twenty pictures arriving one after another: what is asked for while a drawing runs is drawn once,
// as it was last asked for.
TEST(CollagePreviewRendererTest, OnlyTheNewestStateWaitingIsDrawnNext) {
    CollagePreviewRenderer renderer;
    QSignalSpy ready(&renderer, &CollagePreviewRenderer::ready);
    Scene scene;
    renderer.renderSoon(scene.layout, scene.cells, scene.settings, 1);
    const QImage first = scene.expected();
    for (int i = 2; i < 4; ++i) {
        scene.cells.insert(i, cell(50, 50, QColor(40 * i, 200, 90)));
        renderer.renderSoon(scene.layout, scene.cells, scene.settings, 1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 2 && !renderer.isRendering(); }, hangFence(20000)));
    QCoreApplication::processEvents();
    EXPECT_EQ(ready.count(), 2);
    EXPECT_EQ(comparable(renderer.image()), scene.expected());
    EXPECT_NE(comparable(renderer.image()), first);
}

// A drag's frame is drawn at once, on this thread, unless the bitmap is away on a worker: then it is
// drawn after, and what showed before stays meanwhile.
TEST(CollagePreviewRendererTest, ADragFrameWaitsForTheBitmapOnAWorker) {
    CollagePreviewRenderer renderer;
    QSignalSpy ready(&renderer, &CollagePreviewRenderer::ready);
    Scene scene;
    ASSERT_TRUE(renderer.renderNow(scene.layout, scene.cells, scene.settings, 1));
    EXPECT_EQ(comparable(renderer.image()), scene.expected());
    const QImage shown = comparable(renderer.image());

    scene.cells[0].zoom = 2;
    renderer.renderSoon(scene.layout, scene.cells, scene.settings, 1);
    scene.cells[1].zoom = 3;
    EXPECT_FALSE(renderer.renderNow(scene.layout, scene.cells, scene.settings, 1));
    EXPECT_EQ(comparable(renderer.image()), shown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 2 && !renderer.isRendering(); }, hangFence(20000)));
    EXPECT_EQ(comparable(renderer.image()), scene.expected());
}
