// A large picture opened in the editor with the window on an X server: it is read off the interface
// thread, so the window keeps answering (no event's handling stalls it), the busy capsule shows while it loads,
// and its Cancel button stops the load and leaves the editor as it was.
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/Common/ImageLoadingIndicator.h"
#include "Views/MainWindow.h"
#include "support/BackgroundWorkDone.h"
#include "support/ImageLoads.h"
#include "support/InterfaceStallWatch.h"
#include "support/XTools.h"
#include "support/HangFence.h"

#include <QAbstractButton>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using XTools::waitUntil;

const QSize large(12000, 9000);

// A gradient under blocks: a picture the decoder has to work through, written quickly.
void writeLarge(const QString& path) {
    QImage image(large, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, large.width(), large.height());
    gradient.setColorAt(0, QColor(40, 90, 160));
    gradient.setColorAt(1, QColor(220, 140, 60));
    painter.fillRect(image.rect(), gradient);
    for (int y = 0; y < large.height(); y += 97) {
        for (int x = (y / 97) % 5 * 31; x < large.width(); x += 173) {
            painter.fillRect(x, y, 60, 40, QColor((x * 7) % 256, (y * 3) % 256, 120));
        }
    }
    painter.end();
    QImageWriter writer(path, "png");
    writer.setQuality(80);  // light compression: a large file, written in seconds
    ASSERT_TRUE(writer.write(image));
}

class EditorLoadingXTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        writeLarge(path());
    }
    static void TearDownTestSuite() { delete folder; }
    static QString path() { return folder->filePath(QStringLiteral("large.png")); }

    void SetUp() override {
        state.runOpenPanel = [](const OpenPanelRequest&) { return QList<QUrl>{QUrl::fromLocalFile(path())}; };
        state.setMode(AppMode::editor);
        window.move(20, 20);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hangFence(20000)));
    }

    ImageLoadingIndicator* indicator() const { return window.findChild<ImageLoadingIndicator*>(); }
    EditorViewModel& editor() { return state.editorVM(); }

    static inline QTemporaryDir* folder = nullptr;
    KorvaneAppState state{false};
    MainWindow window{state};
};

// Counts the window's repaints through the event loop.
struct RepaintCount : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::UpdateRequest;
        return false;
    }
    int count = 0;
};

}  // namespace

TEST_F(EditorLoadingXTest, TheWindowAnswersWhileALargePictureOpens) {
    InterfaceStallWatch watch;
    state.openFilesForCurrentMode();  // File ▸ Open
    ASSERT_TRUE(waitUntil([&] { return indicator() && indicator()->isVisible(); }, 20000));
    ASSERT_TRUE(waitForImages(editor().imageLoader(), 120000));
    ASSERT_TRUE(editor().document());
    EXPECT_EQ(editor().document()->currentImage.size(), large);
    EXPECT_FALSE(indicator()->isVisible());
    // Reading the file was the interface thread's work before: seconds in one event.
    std::printf("while the picture was read: %s\n", watch.summary().c_str());
    EXPECT_FALSE(watch.stalled()) << watch.summary();
    // Then the picture is shown: the opening resets and a paint of the window with 108 megapixels.
    RepaintCount repaints;
    window.installEventFilter(&repaints);
    window.update();
    ASSERT_TRUE(waitUntil([&] { return repaints.count > 0; }, 120000));
    std::printf("until it was shown: %s\n", watch.summary().c_str());
    EXPECT_FALSE(watch.stalled()) << watch.summary();
}

TEST_F(EditorLoadingXTest, CancelStopsTheOpenAndLeavesTheEditorAsItWas) {
    editor().loadImage(QImage(40, 30, QImage::Format_RGB32), QStringLiteral("before"), std::nullopt);
    HeldReads held(editor().imageLoader());
    state.openFilesForCurrentMode();
    ASSERT_TRUE(waitUntil([&] { return indicator() && indicator()->isVisible(); }, 20000));
    auto* cancel = indicator()->findChild<QAbstractButton*>();
    ASSERT_TRUE(cancel);
    // The Cancel button comes after a second of loading, not at once.
    EXPECT_FALSE(indicator()->isCancelShown());
    ASSERT_TRUE(waitUntil([&] { return indicator()->isCancelShown(); }, 20000));
    ASSERT_TRUE(waitUntil(
        [&] { return XTools::movePointer(cancel->mapToGlobal(cancel->rect().center())) && cancel->underMouse(); },
        20000));
    XTools::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return !editor().imageLoader().isLoading(); }, 20000));
    EXPECT_FALSE(indicator()->isVisible());
    // What the cancelled read still finishes is dropped.
    held.open();
    ASSERT_TRUE(waitForBackgroundWork(editor(), 120000));
    ASSERT_TRUE(editor().document());
    EXPECT_EQ(editor().document()->currentImage.size(), QSize(40, 30));
}
