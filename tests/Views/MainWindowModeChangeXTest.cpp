#include "Models/AppMode.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/MainMenuBar.h"
#include "Views/MainWindow.h"
#include "Views/MainWindowView.h"
#include "Views/TitlebarModeTabButton.h"
#include "support/TempDir.h"
#include "support/XTools.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using XTools::waitUntil;
using XTools::xdotool;

namespace {

void writePicture(const QString& path) {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path);
}

// The main window over a folder of pictures, driven by real keys and clicks through the X server.
class MainWindowModeChangeXTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.png", "b.png", "c.png"}) writePicture(home.file(QString::fromLatin1(name)));
        window.move(40, 40);
        window.resize(1240, 820);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, hangFence(20000)));
        browse().openDirectory(QUrl::fromLocalFile(home.path()), std::nullopt, false);
        ASSERT_TRUE(listed());
    }
    BrowseViewModel& browse() { return state.browseVM(); }
    bool listed() {
        return waitUntil([&] { return !browse().isListingFolder() && !browse().isSortingItems(); }, 20000);
    }

    TempHome home;
    KorvaneAppState state{false};
    MainWindow window{state};
};

}  // namespace

// A slideshow ends when the browser is left, whichever way: the editor's key, a mode tab, the
// "模式" menu. Coming back lists the folder again, with what was written meanwhile.
TEST_F(MainWindowModeChangeXTest, LeavingTheBrowserStopsTheSlideshowAndReturningListsTheFolder) {
    struct Way {
        const char* name;
        AppMode lands;
        std::function<void()> leave;
    };
    const Way ways[] =
        {
            {"Ctrl+2", AppMode::editor,
             [] {
        xdotool({"key", "ctrl+2"});
             }},
            {"the collage tab", AppMode::collage,
             [&] {
        QWidget* tab = window.view()->toolbar()->tab(AppMode::collage);
        ASSERT_TRUE(XTools::movePointer(tab->mapToGlobal(tab->rect().center())));
        ASSERT_TRUE(XTools::click());
             }},
              // Alt+M opens "模式"; the arrows walk down to the combine mode.
        {"the mode menu", AppMode::combine,
         [] {
        xdotool({"key", "alt+m"});
        const auto open = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
        ASSERT_TRUE(waitUntil([&] { return open() != nullptr; }));
        const auto onCombine = [&] {
            return open() && open()->activeAction() &&
                   open()->activeAction()->objectName() == rawValue(AppMode::combine);
        };
        for (int step = 0; step < 8 && !onCombine(); ++step) {
            const QAction* before = open()->activeAction();
            xdotool({"key", "Down"});
            waitUntil([&] { return open() && open()->activeAction() != before; }, 2000);
        }
        ASSERT_TRUE(onCombine());
        xdotool({"key", "Return"});
         }},
        };
    int written = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        browse().toggleSlideshow();
        ASSERT_TRUE(browse().isSlideshowPlaying());
        way.leave();
        ASSERT_TRUE(waitUntil([&] { return state.mode() == way.lands; }));
        EXPECT_FALSE(browse().isSlideshowPlaying());

        writePicture(home.file(QStringLiteral("new%1.png").arg(++written)));
        state.setMode(AppMode::browse);
        // The listing starts with the switch, not later when the folder watcher speaks.
        EXPECT_TRUE(browse().isListingFolder());
        ASSERT_TRUE(listed());
        EXPECT_TRUE(waitUntil([&] { return browse().filteredItems().size() == std::size_t(3 + written); }));
        browse().exitViewerToGrid();
    }
}
