/*
 * Fills a collage through the application state and follows it out again, to a drawn output, the
 * clipboard and the editor. Each rig has its own state, clipboard and folder, so nothing carries
 * over from one case to the next. Pictures load and outputs are drawn after the call returns, so
 * the tests wait for the image loader or the output job before they look.
 */
#include "State/Collage/CollageViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "support/ImageLoads.h"
#include "support/fakes/FakeClipboard.h"

#include <QDir>
#include <QTemporaryDir>

#include "support/OutputWaits.h"

#include <gtest/gtest.h>

namespace {

// The central state over a clipboard in memory, with pictures in a folder of their own.
struct CollageRig {
    CollageRig() {
        auto owned = std::make_unique<FakeClipboard>();
        // The pointer is taken before the move, after which owned is empty and the state holds the
        // clipboard.
        clipboard = owned.get();
        state = std::make_unique<KorvaneAppState>(false, std::move(owned));
    }
    QList<QUrl> pictures(int count) {
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i) {
            QImage image(30, 20, QImage::Format_RGB32);
            // QColor takes hues up to 359, so this step serves up to 15 pictures: i = 14 gives
            // 350. The largest set asked for here is 12.
            image.fill(QColor::fromHsv(i * 25, 180, 200));
            const QString path = folder.filePath(QStringLiteral("p%1.png").arg(i));
            image.save(path);
            urls.append(QUrl::fromLocalFile(path));
        }
        return urls;
    }
    CollageViewModel& collage() { return state->collageVM(); }

    QTemporaryDir folder;
    FakeClipboard* clipboard = nullptr;
    std::unique_ptr<KorvaneAppState> state;
};

}  // namespace

TEST(KorvaneAppStateCollageTest, CommandsReachTheCollage) {
    CollageRig rig;
    rig.state->setMode(AppMode::collage);
    // An empty collage can be zoomed but not exported.
    EXPECT_FALSE(rig.state->canExportCurrentMode());
    EXPECT_TRUE(rig.state->canZoomCurrentMode());
    rig.state->handleIncomingURLs(rig.pictures(2));
    EXPECT_EQ(rig.state->mode(), AppMode::collage);
    ASSERT_TRUE(waitForImages(rig.collage().imageLoader()));
    EXPECT_EQ(rig.collage().filledCellCount(), 2);
    EXPECT_TRUE(rig.state->canExportCurrentMode());
    EXPECT_EQ(rig.state->defaultExportDirectoryForCurrentMode(), QDir(rig.folder.path()).absolutePath());

    const std::optional<ModeOutput> output = drawnOutput(*rig.state);
    ASSERT_TRUE(output);
    // The output's name has no suffix here, while the document sent to the editor below is called
    // korvane_collage.png.
    EXPECT_EQ(output->name, "korvane_collage");
    EXPECT_EQ(output->image.size(), QSize(2000, 2000));

    rig.state->copyCurrentOutput();
    ASSERT_TRUE(waitForOutput(rig.collage().outputJob()));
    EXPECT_EQ(rig.clipboard->written.size(), 1);
    rig.state->zoomInCurrentMode();
    EXPECT_FALSE(rig.collage().isFitToWindow());
    rig.state->toggleActualSizeOrFitCurrentMode();
    EXPECT_TRUE(rig.state->currentModeIsActualSize());

    rig.state->sendCollageToEditor();
    ASSERT_TRUE(waitForOutput(rig.collage().outputJob()));
    EXPECT_EQ(rig.state->mode(), AppMode::editor);
    ASSERT_TRUE(rig.state->editorVM().document());
    EXPECT_EQ(rig.state->editorVM().document()->displayName(), "korvane_collage.png");
    EXPECT_EQ(rig.state->editorVM().toastMessage(), QStringLiteral("Sent from the collage to the editor"));
}

TEST(KorvaneAppStateCollageTest, BrowserSelectionTakesAtMostNine) {
    struct Case {
        int sent;
        int filled;
        QString message;
    };
    // Twelve pictures go past the limit, so nine cells are filled and the message changes. Exactly
    // nine still gets the plain message.
    const Case cases[] = {
        {9, 9, QStringLiteral("Sent 9 images from the browser to the collage")},
        {12, 9, QStringLiteral("The collage holds at most 9 cells; took the first 9 images")},
        {3, 3, QStringLiteral("Sent 3 images from the browser to the collage")},
    };
    for (const Case& c : cases) {
        CollageRig rig;
        rig.state->sendURLsToCollage(rig.pictures(c.sent));
        EXPECT_EQ(rig.state->mode(), AppMode::collage);
        ASSERT_TRUE(waitForImages(rig.collage().imageLoader()));
        // The number sent is printed on failure, to tell which case it was.
        EXPECT_EQ(rig.collage().filledCellCount(), c.filled) << c.sent;
        EXPECT_EQ(rig.collage().toastMessage(), c.message);
    }
}
