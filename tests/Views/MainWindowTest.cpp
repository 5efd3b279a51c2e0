#include "Models/L10n.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/MainWindow.h"
#include "Views/MainWindowLifecycleBridge.h"
#include "Views/MainWindowView.h"
#include "Views/Common/StudioZoomControlGroup.h"

#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

#include <QDeadlineTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(MainWindowTest, SceneSizesAndModeShortcuts) {
    KorvaneAppState state(false);
    MainWindow window(state);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hangFence(5000)));
    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvane"));
    // The default size where the screen has room, else what the screen holds; all of it on the screen.
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry())) << area.width() << "x" << area.height();
    if (area.width() >= 1400 && area.height() >= 900) {
        EXPECT_EQ(window.minimumSize(), QSize(960, 640));
        EXPECT_EQ(window.size(), QSize(1240, 820));
    } else {
        EXPECT_EQ(window.size(), window.size().boundedTo(QSize(1240, 820)));
        EXPECT_EQ(window.size(), window.size().expandedTo(window.minimumSize()));
        EXPECT_GE(window.height(), std::min(640, area.height() - 60));
    }

    const std::pair<Qt::Key, AppMode> keys[] = {{Qt::Key_2, AppMode::editor},
                                                {Qt::Key_4, AppMode::collage},
                                                {Qt::Key_3, AppMode::combine},
                                                {Qt::Key_1, AppMode::browse}};
    for (const auto& [key, mode] : keys) {
        QTest::keyClick(&window, key, Qt::ControlModifier);
        EXPECT_EQ(state.mode(), mode);
    }
}

TEST(MainWindowTest, BandAndCloseFollowTheEditor) {
    auto clipboard = std::make_unique<FakeClipboard>();
    KorvaneAppState state(false, std::move(clipboard));
    MainWindow window(state);
    const WindowToolbarContent& band = *window.view()->toolbar();
    state.setMode(AppMode::editor);
    EXPECT_FALSE(band.readout().canExport);
    EXPECT_TRUE(band.readout().zoom.isDisabled);

    QImage image(40, 30, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::darkCyan);
    state.editorVM().loadImage(image, QStringLiteral("a.png"), std::nullopt);
    EXPECT_TRUE(band.readout().canExport);
    EXPECT_EQ(band.readout().dimensions, QSize(40, 30));
    EXPECT_FALSE(band.readout().zoom.isDisabled);
    state.editorVM().setImageMarqueeActive(true);
    state.editorVM().setImageSelection(QRectF(0, 0, 0.5, 0.5));
    EXPECT_EQ(band.readout().dimensions, QSize(20, 15));
    state.zoomInCurrentMode();
    EXPECT_FALSE(band.readout().zoom.isFitToWindow);

    // Closing copies the whole canvas when asked, not the marquee.
    const std::optional<QImage> copied = window.lifecycleBridge()->renderOutputForClose();
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->size(), QSize(40, 30));
    state.settings().setCopyOnClose(false);
    EXPECT_FALSE(window.lifecycleBridge()->renderOutputForClose().has_value());
}

TEST(MainWindowTest, BandFollowsTheBrowser) {
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("a.png"))));
    KorvaneAppState state(false, std::make_unique<FakeClipboard>());
    MainWindow window(state);
    const WindowToolbarContent& band = *window.view()->toolbar();
    state.setMode(AppMode::browse);
    EXPECT_TRUE(band.readout().zoom.isDisabled);

    // The folder opens in the grid at the default thumbnail size: 100 %.
    state.handleIncomingURLs({QUrl::fromLocalFile(dir.path())});
    // The folder is listed off the interface thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !band.readout().zoom.isDisabled; }, hangFence(10000)));
    EXPECT_DOUBLE_EQ(band.readout().zoom.effectiveScale, 1.0);
    // The grid's zoom is the thumbnails' size, and its centre button says so.
    const QString thumbnailHelp = L10n::text(QStringLiteral("缩略图缩放 · 点击恢复默认 100%"));
    EXPECT_EQ(band.readout().zoom.centerHelpOverride, thumbnailHelp);
    EXPECT_EQ(StudioZoomControlGroup::centerHelpText(band.zoomGroup()->state()), thumbnailHelp);

    // In the viewer the band reads the picture once it has decoded.
    state.handleIncomingURLs({QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.png")))});
    const QDeadlineTimer deadline(hangFence(30000));
    // The stage fits the picture once it is laid out, which a busy machine may do a turn later.
    const auto shown = [&] { return band.readout().dimensions == QSize(40, 30) && band.readout().zoom.isFitToWindow; };
    while (!shown() && !deadline.hasExpired()) QTest::qWait(10);
    EXPECT_EQ(band.readout().dimensions, QSize(40, 30));
    EXPECT_TRUE(band.readout().zoom.isFitToWindow);
    // The picture's zoom: the group's own help texts.
    EXPECT_EQ(band.readout().zoom.centerHelpOverride, std::nullopt);
    EXPECT_EQ(StudioZoomControlGroup::centerHelpText(band.zoomGroup()->state()),
              L10n::text(QStringLiteral("适应窗口 · 点击切换 100%")));
}
