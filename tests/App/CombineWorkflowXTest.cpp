// Combine mode end to end: Korvane started as a user starts it, with files on the command line,
// driven by keys through the X server; what it copies and exports is compared with the layout.
#include "Engine/Combine/CombineItems.h"
#include "Engine/Combine/CombineRenderer.h"
#include "Models/Combine/CombineSettings.h"
#include "support/KorvaneInstance.h"
#include "support/XTools.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using XTools::samePixels;
using XTools::waitUntil;
using XTools::xdotool;

struct Picture {
    QString name;
    QSize size;
    QColor color;
};

// Distinct sizes and colours, so a wrong order, scale or gap shows in the probes.
const std::vector<Picture> pictures = {
    {QStringLiteral("a.png"), {400, 300}, QColor(220, 30, 30)},
    {QStringLiteral("b.png"), {200, 100}, QColor(30, 160, 40)},
    {QStringLiteral("c.png"), {400, 200}, QColor(30, 60, 210)},
};
const Picture pasted{QStringLiteral("pasted.png"), {100, 100}, QColor(240, 200, 20)};

class CombineWorkflowXTest : public ::testing::Test {
protected:
    QString write(const Picture& picture) const {
        QImage image(picture.size, QImage::Format_RGB32);
        image.fill(picture.color);
        const QString path = files_.filePath(picture.name);
        image.save(path, "PNG");
        return path;
    }

    // The program's own layout of `list` with the default settings, rendered in this process.
    static QImage layout(const std::vector<Picture>& list) {
        std::vector<CombineItem> items;
        for (const Picture& picture : list) {
            QImage image(picture.size, QImage::Format_RGB32);
            image.fill(picture.color);
            items.push_back(CombineItems::make(QUuid::createUuid(), std::nullopt, picture.name, image));
        }
        return CombineRenderer::render(items, CombineSettings{}, std::nullopt).value_or(QImage());
    }

    // Starts Korvane with the pictures and an unreadable file among them, settings `settings`.
    void launch(const QJsonObject& settings = {}) {
        QStringList arguments;
        for (const Picture& picture : pictures) {
            arguments << write(picture);
            if (arguments.size() == 1) {
                QFile junk(files_.filePath(QStringLiteral("broken.png")));
                ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
                junk.write("not a picture");
                arguments << junk.fileName();
            }
        }
        instance_ = std::make_unique<KorvaneInstance>(KorvaneInstance::Hotkeys{}, settings);
        ASSERT_TRUE(instance_->start(arguments));
        ASSERT_TRUE(waitUntil([&] { return !(window_ = mainWindow()).isEmpty(); }, 30000));
    }

    QString mainWindow() const {
        const std::optional<KorvaneInstance::Window> window = instance_->windowNamed(QStringLiteral("Korvane"));
        return window ? window->id : QString();
    }

    // Keys to the main window, made active first as a click would.
    void press(const QString& keys) const {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
    }

    static QImage clipboardImage() {
        int exitCode = 0;
        const QByteArray png = XTools::output(QStringLiteral("xclip"),
                                              {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                               QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-o")},
                                              &exitCode);
        return exitCode == 0 ? QImage::fromData(png, "PNG") : QImage();
    }

    // Ctrl+C until the clipboard holds `expected` (the first presses may come before the window
    // takes keys, or before a paste has landed).
    bool copiedEquals(const QImage& expected) const {
        return waitUntil(
            [&] {
            press(QStringLiteral("ctrl+c"));
            return waitUntil([&] { return samePixels(clipboardImage(), expected); }, 3000);
            },
            40000);
    }

    // Ctrl+E, Return for "Save…", the file's full path into the save panel, Return.
    QImage exportThroughTheSheet(const QString& fileName) const {
        const QString path = files_.filePath(fileName);
        QString sheet;
        QStringList shown = windowIds();
        press(QStringLiteral("ctrl+e"));
        if (!waitUntil([&] { return !(sheet = newWindow(shown)).isEmpty(); }, 20000) || !XTools::focusWindow(sheet))
            return {};
        QString panel;
        shown = windowIds();
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        if (!waitUntil([&] { return !(panel = newWindow(shown)).isEmpty(); }, 20000) || !XTools::focusWindow(panel))
            return {};
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), path});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QImage saved;
        waitUntil([&] { return !(saved = QImage(path)).isNull(); }, 30000);
        return saved;
    }

    QStringList windowIds() const {
        QStringList ids;
        for (const KorvaneInstance::Window& window : instance_->windows()) ids.append(window.id);
        return ids;
    }

    // A window of the instance shown since `before` was listed; empty while there is none.
    QString newWindow(const QStringList& before) const {
        for (const KorvaneInstance::Window& window : instance_->windows()) {
            if (!before.contains(window.id)) return window.id;
        }
        return {};
    }

    // Whether the main window, as the X server shows it, has a patch of `color` (the preview or a
    // filmstrip card of a picture).
    bool shows(const QColor& color) const {
        const QString path = files_.filePath(QStringLiteral("window.png"));
        if (!XTools::run(QStringLiteral("import"), {QStringLiteral("-window"), window_, path})) return false;
        const QImage shot = QImage(path).convertToFormat(QImage::Format_RGB32);
        int matching = 0;
        for (int y = 0; y < shot.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
            for (int x = 0; x < shot.width(); ++x) {
                matching += std::abs(qRed(row[x]) - color.red()) + std::abs(qGreen(row[x]) - color.green()) +
                                std::abs(qBlue(row[x]) - color.blue()) <=
                            12;
            }
        }
        return matching > 400;
    }

    QTemporaryDir files_;
    std::unique_ptr<KorvaneInstance> instance_;
    QString window_;
};

// Where each picture of a downwards join with the default settings lies: the first picture's
// width for all, 12 between them, nothing around.
void expectDownwardsBlocks(const QImage& image, const std::vector<Picture>& list, int tolerance) {
    const int width = list.front().size.width();
    int top = 0;
    for (const Picture& picture : list) {
        const int height = picture.size.height() * width / picture.size.width();
        for (const QPoint probe :
             {QPoint(width / 2, top + height / 2), QPoint(8, top + 8), QPoint(width - 9, top + height - 9)}) {
            const QColor seen = image.pixelColor(probe);
            EXPECT_LE(std::abs(seen.red() - picture.color.red()) + std::abs(seen.green() - picture.color.green()) +
                          std::abs(seen.blue() - picture.color.blue()),
                      tolerance)
                << picture.name.toStdString() << " at " << probe.x() << "," << probe.y();
        }
        top += height;
        if (top < image.height()) {
            const QColor gap = image.pixelColor(width / 2, top + 6);
            EXPECT_GE(std::min({gap.red(), gap.green(), gap.blue()}), 255 - tolerance)
                << "gap below " << picture.name.toStdString();
        }
        top += 12;
    }
    EXPECT_EQ(image.size(), QSize(width, top - 12));
}

}  // namespace

TEST_F(CombineWorkflowXTest, FilesFromTheCommandLineArePastedToCopiedAndExported) {
    launch();
    // Several files opened at once arrive in combine, the unreadable one left out.
    const QImage three = layout(pictures);
    ASSERT_EQ(three.size(), QSize(400, 300 + 12 + 200 + 12 + 200));
    ASSERT_TRUE(copiedEquals(three));
    expectDownwardsBlocks(clipboardImage(), pictures, 0);
    // And the window shows them: the combine page stands, not the page it started on.
    EXPECT_TRUE(waitUntil([&] { return shows(pictures[0].color) && shows(pictures[2].color); }, 20000));

    // A picture another program put on the clipboard is pasted at the end.
    ASSERT_TRUE(XTools::run(QStringLiteral("xclip"),
                            {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                             QStringLiteral("image/png"), QStringLiteral("-i"), write(pasted)}));
    ASSERT_TRUE(waitUntil([&] { return samePixels(clipboardImage(), QImage(files_.filePath(pasted.name))); }));
    press(QStringLiteral("ctrl+v"));
    // The paste reads the clipboard off the interface thread: shown before a Ctrl+C takes the
    // clipboard over, or the paste would read the copy.
    ASSERT_TRUE(waitUntil([&] { return shows(pasted.color); }, 40000));
    std::vector<Picture> four = pictures;
    four.push_back(pasted);
    ASSERT_TRUE(copiedEquals(layout(four)));

    const QImage png = exportThroughTheSheet(QStringLiteral("joined.png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_TRUE(samePixels(png, layout(four)));
    expectDownwardsBlocks(png, four, 0);
}

TEST_F(CombineWorkflowXTest, ExportsJpegWithTheLayoutsPixels) {
    launch({{QStringLiteral("korvane.export.format"), KorvaneInstance::text(QStringLiteral("JPEG"))}});
    // Export is there once the pictures are: a Ctrl+E before they arrive finds nothing to export.
    ASSERT_TRUE(waitUntil([&] { return shows(pictures[0].color) && shows(pictures[2].color); }, 20000));
    const QImage jpeg = exportThroughTheSheet(QStringLiteral("joined.jpg"));
    ASSERT_FALSE(jpeg.isNull());
    QFile file(files_.filePath(QStringLiteral("joined.jpg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(3).startsWith("\xFF\xD8\xFF"));
    // Lossy: the blocks' colours within a small distance, the gaps white.
    expectDownwardsBlocks(jpeg, pictures, 40);
}
