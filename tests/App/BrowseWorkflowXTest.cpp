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
#include <optional>
#include <utility>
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
        write(folder("d_broken.jpg"), QByteArray("\xff\xd8\xff\xe0 not a picture"));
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

    // The main window as it shows now.
    QImage windowShot() const {
        const QString path = scratch_.filePath(QStringLiteral("window.png"));
        if (!XTools::run(QStringLiteral("import"), {QStringLiteral("-window"), window_, path})) return {};
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

    // The PDF page bar in window coordinates, found on the window's picture: the dark grey capsule
    // low in the middle, its rows the ones with a long dark run (glyphs break the run only in its
    // middle rows).
    static std::optional<QRect> pdfPageBar(const QImage& shot) {
        const auto barGrey = [](QRgb c) {
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            return std::abs(r - g) <= 10 && std::abs(b - r) <= 14 && r >= 45 && r <= 125;
        };
        int top = -1, bottom = -1, left = shot.width(), right = -1;
        const int from = shot.width() / 2 - 200, to = shot.width() / 2 + 200;
        for (int y = shot.height() / 2; y < shot.height(); ++y) {
            int runStart = -1, bestStart = -1, bestEnd = -1;
            for (int x = std::max(from, 0); x <= std::min(to, shot.width() - 1); ++x) {
                if (barGrey(shot.pixel(x, y))) {
                    if (runStart < 0) runStart = x;
                    if (x - runStart > bestEnd - bestStart) bestStart = runStart, bestEnd = x;
                } else {
                    runStart = -1;
                }
            }
            if (bestEnd - bestStart >= 50) {
                if (top < 0) top = y;
                bottom = y;
                left = std::min(left, bestStart);
                right = std::max(right, bestEnd);
            } else if (top >= 0 && y - bottom > 12) {
                break;  // past the bar
            }
        }
        // The bar is about 36 points high and a few buttons wide.
        const QRect bar(QPoint(left, top), QPoint(right, bottom));
        if (top < 0 || bar.height() < 24 || bar.height() > 60 || bar.width() > 300) return std::nullopt;
        return bar;
    }

    // The PDF page the viewer copies: its pages are 2:1, 1:3 and 1:1; 0 for anything else.
    int copiedPage() const {
        keys({QStringLiteral("ctrl+c")});
        const QImage copied = clipboardImage();
        if (copied.height() <= 0) return 0;
        const double ratio = double(copied.width()) / copied.height();
        for (const auto& [page, pageRatio] : {std::pair{1, 2.0}, {2, 1.0 / 3}, {3, 1.0}})
            if (std::abs(ratio - pageRatio) < 0.05) return page;
        return 0;
    }

    // Turns pages by the page bar's up or down button (20 points wide, 8 in from either end) until
    // the viewer copies `page`. Each click's direction comes from the page copied just before, so a
    // click the busy window took late is undone by the next one, never counted twice.
    bool turnToPage(int page) {
        return waitUntil(
            [&] {
            const int shown = copiedPage();
            if (shown == page) return true;
            const std::optional<QRect> bar = pdfPageBar(windowShot());
            if (shown == 0 || !bar) return false;
            const int middle = bar->center().y();
            clickInWindow(shown < page ? QPoint(bar->right() - 18, middle) : QPoint(bar->left() + 18, middle));
            waitUntil([&] { return copiedPage() != shown; }, 5000);
            return false;
            },
            60000);
    }

    void clickInWindow(QPoint at) const {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window_, QString::number(at.x()),
                 QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    QTemporaryDir scratch_;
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
    const auto copiesPdfPage = [&] { return copiedPage() == 1; };
    keys({QStringLiteral("h")});
    EXPECT_TRUE(waitUntil(copiesPdfPage, 60000)) << copiedPage();
    // Space opens it in the viewer, whose page bar shows; pressed again only when the bar never came.
    EXPECT_TRUE(waitUntil(
        [&] {
        keys({QStringLiteral("space")});
        return waitUntil([&] { return pdfPageBar(windowShot()).has_value(); }, 10000);
        },
        60000));

    // Its page bar turns the pages: down to page 2 (1:3), down to page 3 (1:1), up to page 2 again.
    EXPECT_TRUE(turnToPage(2)) << copiedPage();
    EXPECT_TRUE(turnToPage(3)) << copiedPage();
    EXPECT_TRUE(turnToPage(2)) << copiedPage();
    // The pointer out of the way of what follows.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    keys({QStringLiteral("l")});
    EXPECT_TRUE(waitUntil(
        [&] {
        keys({QStringLiteral("ctrl+c")});
        return clipboardImage().size() == QSize(12, 8);
        },
        60000));
    keys({QStringLiteral("h")});
    EXPECT_TRUE(waitUntil(copiesPdfPage, 60000)) << copiedPage();
    keys({QStringLiteral("Escape")});

    // The first picture in the viewer, sent to the editor; the browser's viewer moves on to the
    // next picture, and the editor still holds the first one, turned upright by its EXIF.
    keys({QStringLiteral("Home"), QStringLiteral("space"), QStringLiteral("e"), QStringLiteral("ctrl+1"),
          QStringLiteral("Right"), QStringLiteral("ctrl+2")});
    // The editor reads the picture on its own thread: a copy before it has it leaves the clipboard as it was.
    ASSERT_TRUE(waitUntil(
        [&] {
        keys({QStringLiteral("ctrl+c")});
        return clipboardImage().size() == QSize(30, 60);
        },
        20000))
        << clipboardImage().width();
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
