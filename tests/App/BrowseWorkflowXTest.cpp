#include "Engine/SpecialFormatFixtures.h"
#include "support/BrowseFixtures.h"
#include "support/KorvaneInstance.h"
#include "support/XTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using XTools::pressUntil;
using XTools::waitUntil;
using XTools::xdotool;

// Korvane started on a folder as a user starts it (`korvane FOLDER`), driven by real keys.
class BrowseWorkflowXTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace BrowseFixtures;
        // Name order is list order. The JPEG is stored 60 × 30 and turned upright to 30 × 60 by its EXIF.
        writeImage(folder("a_turned.jpg"), 60, 30, "JPEG", Qt::red);
        writeExif(folder("a_turned.jpg"), {}, {}, {{"Exif.Image.Orientation", {6}}});
        writeText(folder("b_text.png"));
        write(folder("c_moving.gif"), animatedGif({10, 10, 10}, 40, 40));
        write(folder("d_broken.jpg"), QByteArray("\xff\xd8\xff\xe0 not a picture", 20));
        for (int i = 1; i <= 6; ++i) writeImage(folder(QStringLiteral("e%1.png").arg(i)), 40, 40, "PNG", Qt::blue);
        // Three pages of 2:1, 1:3 and 1:1, and a 12 × 8 ETC1 texture.
        std::vector<fixtures::PdfPage> pages(3);
        pages[1].mediaBox = QRectF(0, 0, 100, 300);
        pages[2].mediaBox = QRectF(0, 0, 150, 150);
        write(folder("p_pages.pdf"), fixtures::pdfDocument(pages));
        fixtures::Pkm texture;
        texture.width = 12;
        texture.height = 8;
        write(folder("t_texture.pkm"), fixtures::build(texture));

        const QJsonObject english{{QStringLiteral("type"), QStringLiteral("list")},
                                  {QStringLiteral("value"), QJsonArray{KorvaneInstance::text(QStringLiteral("en"))}}};
        instance_ = std::make_unique<KorvaneInstance>(KorvaneInstance::Hotkeys{},
                                                      QJsonObject{{QStringLiteral("AppleLanguages"), english}});
        ASSERT_TRUE(instance_->start({pictures_.path()}));
        std::optional<KorvaneInstance::Window> window;
        ASSERT_TRUE(
            waitUntil([&] { return (window = instance_->windowNamed(QStringLiteral("Korvane"))).has_value(); }, 30000));
        window_ = window->id;
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_});
    }
    void TearDown() override { instance_.reset(); }

    QString folder(const QString& name) const { return pictures_.filePath(name); }
    QString trashed(const QString& name) const {
        QDir home = QFileInfo(instance_->settingsPath()).absoluteDir();
        home.cdUp();
        return home.filePath(QStringLiteral("Trash/files/") + name);
    }

    static void writeText(const QString& path) {
        QImage image(900, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(72);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("HELLO WORLD"));
        painter.end();
        image.save(path);
    }

    // Keys to the main window, as typed.
    void keys(const QStringList& names) const {
        QStringList arguments{
            QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_, QStringLiteral("key"),
            QStringLiteral("--delay"),        QStringLiteral("150")};
        xdotool(arguments + names);
    }

    static QImage clipboardImage() {
        const QByteArray png = XTools::output(
            QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                      QStringLiteral("image/png"), QStringLiteral("-o")});
        return QImage::fromData(png, "PNG");
    }
    static QString clipboardText() {
        return QString::fromUtf8(
            XTools::output(QStringLiteral("xclip"),
                           {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")}));
    }

    bool fullscreenShown() const {
        const QList<KorvaneInstance::Window> windows = instance_->windows();
        return std::any_of(windows.begin(), windows.end(),
                           [](const KorvaneInstance::Window& w) { return w.geometry == QRect(0, 0, 1600, 1000); });
    }

    QTemporaryDir pictures_;
    std::unique_ptr<KorvaneInstance> instance_;
    QString window_;
};

}  // namespace

TEST_F(BrowseWorkflowXTest, AFolderBrowsedFromTheKeyboard) {
    // Once the folder is listed and the window takes keys, the last picture, the texture, copies
    // from the grid.
    ASSERT_TRUE(pressUntil(QStringLiteral("End"), [&] {
        keys({QStringLiteral("ctrl+c")});
        return clipboardImage().size() == QSize(12, 8);
    }));
    // H and L move the focus; the PDF opens in the viewer on its first page and L steps on to the texture.
    const auto copiedRatio = [&] {
        const QImage copied = clipboardImage();
        return copied.height() > 0 ? double(copied.width()) / copied.height() : 0.0;
    };
    const auto copiesPdfPage = [&] {
        keys({QStringLiteral("ctrl+c")});
        return std::abs(copiedRatio() - 2.0) < 0.05;
    };
    keys({QStringLiteral("h")});
    EXPECT_TRUE(waitUntil(copiesPdfPage, 60000)) << copiedRatio();
    keys({QStringLiteral("space"), QStringLiteral("l")});
    EXPECT_TRUE(waitUntil(
        [&] {
        keys({QStringLiteral("ctrl+c")});
        return clipboardImage().size() == QSize(12, 8);
        },
        60000));
    keys({QStringLiteral("h")});
    EXPECT_TRUE(waitUntil(copiesPdfPage, 60000)) << copiedRatio();
    keys({QStringLiteral("Escape")});

    // The first picture in the viewer, sent to the editor; the browser's viewer moves on to the
    // next picture, and the editor still holds the first one, turned upright by its EXIF.
    keys({QStringLiteral("Home"), QStringLiteral("space"), QStringLiteral("e"), QStringLiteral("ctrl+1"),
          QStringLiteral("Right"), QStringLiteral("ctrl+2"), QStringLiteral("ctrl+c")});
    ASSERT_TRUE(waitUntil([&] { return clipboardImage().size() == QSize(30, 60); }, 20000)) << clipboardImage().width();
    EXPECT_GT(QColor(clipboardImage().pixel(15, 30)).red(), 200);

    // Back in the browser's viewer, on the second picture: its text copied by the recognition command.
    keys({QStringLiteral("ctrl+1"), QStringLiteral("ctrl+t")});
    EXPECT_TRUE(waitUntil([&] { return clipboardText().contains(QStringLiteral("HELLO")); }, 60000))
        << clipboardText().toStdString();

    // Full screen and back.
    keys({QStringLiteral("Return")});
    EXPECT_TRUE(waitUntil([&] { return fullscreenShown(); }, 20000));
    keys({QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !fullscreenShown(); }, 20000));
    keys({QStringLiteral("Escape")});  // the viewer back to the grid

    // A file added to the folder appears without a refresh: the last one, trashed at once.
    BrowseFixtures::writeImage(folder(QStringLiteral("z_new.png")), 33, 33, "PNG", Qt::cyan);
    ASSERT_TRUE(pressUntil(QStringLiteral("End"), [&] {
        keys({QStringLiteral("ctrl+c")});
        return clipboardImage().size() == QSize(33, 33);
    }));
    keys({QStringLiteral("Delete")});
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(trashed(QStringLiteral("z_new.png"))); }, 20000));
    EXPECT_FALSE(QFile::exists(folder(QStringLiteral("z_new.png"))));

    // Four files go to the Trash at once.
    keys({QStringLiteral("Home"), QStringLiteral("shift+Right"), QStringLiteral("shift+Right"),
          QStringLiteral("shift+Right"), QStringLiteral("Delete")});
    for (const char* name : {"a_turned.jpg", "b_text.png", "c_moving.gif", "d_broken.jpg"}) {
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(trashed(QString::fromLatin1(name))); }, 20000)) << name;
        EXPECT_FALSE(QFile::exists(folder(QString::fromLatin1(name)))) << name;
    }

    // Eight ask first; cancelling keeps every one.
    keys({QStringLiteral("ctrl+a"), QStringLiteral("Delete")});
    std::optional<KorvaneInstance::Window> alert;
    ASSERT_TRUE(waitUntil([&] { return (alert = instance_->windowNamed(QStringLiteral("Move to Trash"))).has_value(); },
                          20000));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), alert->id, QStringLiteral("key"),
             QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !instance_->windowNamed(QStringLiteral("Move to Trash")).has_value(); }, 20000));
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(QFile::exists(folder(QStringLiteral("e%1.png").arg(i)))) << i;
    EXPECT_FALSE(QFile::exists(trashed(QStringLiteral("e1.png"))));
}
