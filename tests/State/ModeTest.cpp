#include "Models/L10n.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Collage/CollageViewModel.h"
#include "State/Combine/CombineViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "State/ImageLoader.h"
#include "State/KorvaneAppState.h"

#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "support/OutputWaits.h"

#include <gtest/gtest.h>

namespace {

QImage solid(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return image;
}

// Every mode of the main window answers the same questions the same way; what differs between
// them is in the table.
struct ModeRig {
    ModeRig() {
        auto owned = std::make_unique<FakeClipboard>();
        clipboard = owned.get();
        state = std::make_unique<KorvaneAppState>(false, std::move(owned));
        solid(64, 48, Qt::red).save(folder.filePath(QStringLiteral("a.png")));
        solid(32, 48, Qt::blue).save(folder.filePath(QStringLiteral("b.png")));
        QFile broken(folder.filePath(QStringLiteral("broken.png")));
        broken.open(QIODevice::WriteOnly);
        broken.write("not a picture");
    }
    QList<QUrl> files() const {
        return {QUrl::fromLocalFile(folder.filePath(QStringLiteral("a.png"))),
                QUrl::fromLocalFile(folder.filePath(QStringLiteral("broken.png"))),
                QUrl::fromLocalFile(folder.filePath(QStringLiteral("b.png")))};
    }
    Mode& mode() { return state->currentMode(); }
    // Every picture handed out and an output there: the combine and collage lists grow as pictures
    // arrive, and an output taken after the first holds that one alone.
    bool loaded() {
        const ImageLoader* loader = mode().pictureLoader();
        return (!loader || !loader->isLoading()) && mode().hasOutput() && mode().dimensions().has_value();
    }
    // The current mode's message.
    std::optional<QString> message() const {
        switch (state->mode()) {
        case AppMode::editor: return state->editorVM().toastMessage();
        case AppMode::combine: return state->combineVM().toastMessage();
        case AppMode::collage: return state->collageVM().toastMessage();
        default: return std::nullopt;
        }
    }

    QTemporaryDir folder;
    FakeClipboard* clipboard = nullptr;
    std::unique_ptr<KorvaneAppState> state;
};

struct ModeCase {
    AppMode mode;
    const char* exportTitle;
    std::optional<AppMode> pasteTarget;
};

const ModeCase modeCases[] = {
    {AppMode::browse, "导出浏览图片", AppMode::editor},
    {AppMode::editor, "导出编辑图片", std::nullopt},
    {AppMode::combine, "导出拼图图片", std::nullopt},
    {AppMode::collage, "导出拼贴图片", std::nullopt},
};

}  // namespace

TEST(ModeTest, EveryModeAnswersCopyZoomSizeExportAndAddingPictures) {
    for (const ModeCase& c : modeCases) {
        SCOPED_TRACE(rawValue(c.mode).toStdString());
        ModeRig rig;
        rig.state->setMode(c.mode);
        Mode& mode = rig.mode();

        // Pictures in, an unreadable file among them: the mode ends up with an output anyway.
        mode.addImages(rig.files());
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.loaded(); }, hangFence(20000)));

        const QSize size = *mode.dimensions();
        EXPECT_GT(size.width(), 0);

        // The export request is the mode's own, built without a window.
        const ExportSheetRequest request = mode.exportRequest();
        EXPECT_EQ(request.title, L10n::text(QString::fromUtf8(c.exportTitle)));
        EXPECT_FALSE(request.defaultFileName.isEmpty());
        EXPECT_FALSE(request.defaultDirectory.isEmpty());
        ASSERT_TRUE(request.renderImage);
        const std::optional<QImage> rendered = request.renderImage();
        ASSERT_TRUE(rendered);
        EXPECT_EQ(rendered->size(), request.imageDimensions);

        // Copy and pin put out the same picture.
        mode.copyOutput();
        ASSERT_TRUE(waitForOutput(mode.outputJob()));
        ASSERT_EQ(rig.clipboard->written.size(), 1);
        const std::optional<ModeOutput> output = mode.renderOutput();
        ASSERT_TRUE(output);
        EXPECT_EQ(output->image.size(), rig.clipboard->written.first().size());
        EXPECT_FALSE(output->name.isEmpty());

        EXPECT_FALSE(mode.canUndo());  // nothing done yet
        EXPECT_EQ(mode.pasteTarget(), c.pasteTarget);
    }
}

TEST(ModeTest, EveryZoomingModeWalksTheSameLadder) {
    for (const ModeCase& c : modeCases) {
        SCOPED_TRACE(rawValue(c.mode).toStdString());
        ModeRig rig;
        rig.state->setMode(c.mode);
        Mode& mode = rig.mode();
        mode.addImages(rig.files());
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.loaded(); }, hangFence(20000)));
        if (c.mode == AppMode::browse) rig.state->browseVM().enterViewer(rig.state->browseVM().focusedItem());
        ASSERT_TRUE(mode.canZoom());

        mode.toggleActualSizeOrFit();  // fitting → 100 %
        EXPECT_TRUE(mode.isActualSizeMode());
        EXPECT_FALSE(mode.showsFitToWindow());
        mode.zoomIn();
        EXPECT_DOUBLE_EQ(mode.effectiveZoomScale(), 1.25);
        mode.zoomOut();
        mode.zoomOut();
        EXPECT_DOUBLE_EQ(mode.effectiveZoomScale(), 0.9);
        mode.applySmoothZoom(100);
        EXPECT_DOUBLE_EQ(mode.effectiveZoomScale(), 6);
        mode.applySmoothZoom(std::nan(""));
        EXPECT_DOUBLE_EQ(mode.effectiveZoomScale(), 6);
        mode.toggleActualSizeOrFit();  // another scale → 100 %
        mode.toggleActualSizeOrFit();  // 100 % → fitting
        EXPECT_TRUE(mode.showsFitToWindow());
    }
}

// A clipboard that lists files: every mode that pastes reads them through its image loader and takes
// the first that reads; the files before it are named in its message, and with none readable the
// picture offered beside the files is taken, or the message names them.
TEST(ModeTest, EveryModePastesTheFirstListedFileThatReads) {
    struct Paste {
        const char* name;
        QStringList files;
        bool offersPicture;
        std::optional<QSize> pasted;  // none: nothing pasted
    };
    const Paste pastes[] = {
        {"the first readable file", {"broken.png", "a.png", "b.png"}, false, QSize(64, 48)},
        {"the picture beside files that do not read", {"broken.png"}, true, QSize(20, 10)},
        {"nothing readable", {"broken.png", "gone.png"}, false, std::nullopt},
    };
    for (const ModeCase& c : modeCases) {
        for (const Paste& paste : pastes) {
            SCOPED_TRACE(rawValue(c.mode).toStdString() + ", " + paste.name);
            ModeRig rig;
            rig.state->setMode(c.mode);
            auto data = std::make_unique<QMimeData>();
            QList<QUrl> urls;
            for (const QString& file : paste.files) urls << QUrl::fromLocalFile(rig.folder.filePath(file));
            data->setUrls(urls);
            if (paste.offersPicture) data->setImageData(solid(20, 10, Qt::green));
            rig.clipboard->contents = std::move(data);

            rig.state->pasteIntoCurrentMode();
            ASSERT_EQ(rig.state->mode(), c.pasteTarget.value_or(c.mode));
            ASSERT_TRUE(QTest::qWaitFor([&] { return rig.message().has_value(); }, hangFence(20000)));
            const QString message = *rig.message();
            // What could not be read is named, whatever else the message says.
            EXPECT_TRUE(message.contains(QStringLiteral("broken.png"))) << message.toStdString();
            Mode& mode = rig.mode();
            EXPECT_EQ(mode.hasOutput(), paste.pasted.has_value()) << message.toStdString();
            // The collage's output is its canvas, not the picture.
            if (paste.pasted && rig.state->mode() != AppMode::collage) EXPECT_EQ(mode.dimensions(), paste.pasted);
            // The files after the one taken are never added.
            if (rig.state->mode() == AppMode::combine)
                EXPECT_EQ(rig.state->combineVM().items().size(), paste.pasted ? 1u : 0u);
        }
    }
}

TEST(ModeTest, UndoIsOfferedOnlyWhereThereIsAStep) {
    ModeRig rig;
    EXPECT_FALSE(rig.state->canPerformEditUndo());  // the browser has no history
    rig.state->setMode(AppMode::editor);
    rig.state->editorVM().loadImage(solid(20, 10, Qt::green), QStringLiteral("shot.png"), std::nullopt);
    EXPECT_FALSE(rig.state->canPerformEditUndo());
    rig.state->editorVM().rotateRight90();
    EXPECT_TRUE(rig.state->canPerformEditUndo());
    EXPECT_FALSE(rig.state->canPerformEditRedo());
    rig.state->performEditUndo();
    EXPECT_TRUE(rig.state->canPerformEditRedo());
    rig.state->setMode(AppMode::browse);
    EXPECT_FALSE(rig.state->canPerformEditUndo());
    EXPECT_FALSE(rig.state->canPerformEditRedo());
}
