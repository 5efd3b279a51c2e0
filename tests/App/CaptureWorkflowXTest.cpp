#include "support/KorvaneInstance.h"
#include "support/OverlayDrag.h"
#include "support/XTools.h"
#include "support/XvfbSession.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

using XTools::samePixels;
using XTools::waitUntil;
using XTools::xdotool;

using XWindow = KorvaneInstance::Window;

// The hot keys the tests press: Ctrl+Shift and a digit.
constexpr std::uint32_t ctrlShift = GlobalHotkeyCombo::commandMask | GlobalHotkeyCombo::shiftMask;
const KorvaneInstance::Hotkeys testHotkeys{
    {CaptureActionKind::fullscreen, {20, ctrlShift}},      // 3
    {CaptureActionKind::areaOrWindow, {21, ctrlShift}},    // 4
    {CaptureActionKind::ocr, {23, ctrlShift}},             // 5
    {CaptureActionKind::repeatLastArea, {22, ctrlShift}},  // 6
    {CaptureActionKind::timer, {26, ctrlShift}},           // 7
};

QJsonValue boolean(bool value) { return KorvaneInstance::boolean(value); }

class CaptureWorkflowXTest : public ::testing::Test {
protected:
    void TearDown() override {
        instance_.reset();
        XTools::run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("black")});
    }

    QString shots() const { return scratch_.filePath(QStringLiteral("shots")); }

    // Settings as a user would have chosen them: the test hot keys, files named "shot_{w}x{h}_{n}"
    // in the shots folder, nothing opened in the editor, plus `extra`.
    void start(const QJsonObject& extra = {}) {
        QJsonObject settings{
            {QStringLiteral("korvane.settings.openInEditorAfterCapture"), boolean(false)},
            {QStringLiteral("korvane.settings.filenameTemplate"),
             KorvaneInstance::text(QStringLiteral("shot_{w}x{h}_{n}"))},
            {QStringLiteral("korvane.settings.saveDirectoryPath"), KorvaneInstance::text(shots())},
        };
        for (auto it = extra.begin(); it != extra.end(); ++it) settings.insert(it.key(), it.value());
        instance_ = std::make_unique<KorvaneInstance>(testHotkeys, settings);
        ASSERT_TRUE(instance_->start());
    }

    // Paints `image` as the desktop below Korvane's windows, so every capture has something to compare
    // against, painted by the X server itself the moment a window stops covering it.
    void setDesktop(const QImage& image) {
        ASSERT_TRUE(XTools::setRootBackground(image));
        ASSERT_TRUE(waitUntil([&] { return samePixels(root(), image); }));
    }

    QImage root() const {
        const QString path = scratch_.filePath(QStringLiteral("root.png"));
        if (!XTools::run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}))
            return {};
        return QImage(path);
    }

    QList<XWindow> windows() const { return instance_->windows(); }
    std::optional<XWindow> windowNamed(const QString& name) const { return instance_->windowNamed(name); }
    bool overlayShown() const { return instance_->overlayShown(); }
    bool pressUntil(const QString& keys, const std::function<bool()>& happened) {
        return XTools::pressUntil(keys, happened);
    }

    void dragSelection(QRect area) { XTools::dragOver(area); }

    QImage clipboardImage() const {
        const QByteArray png = XTools::output(
            QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                      QStringLiteral("image/png"), QStringLiteral("-o")});
        return QImage::fromData(png, "PNG");
    }

    QString clipboardText() const {
        return QString::fromUtf8(
            XTools::output(QStringLiteral("xclip"),
                           {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")}));
    }

    QStringList savedFiles() const { return QDir(shots()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir scratch_;
    std::unique_ptr<KorvaneInstance> instance_;
};

// A desktop where every pixel tells where it is.
QImage positionedDesktop() {
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x % 256, y % 256, (x / 256) * 32 + (y / 256));
    }
    return image;
}

}  // namespace

TEST_F(CaptureWorkflowXTest, FullScreenHotKeySavesNumberedFilesOfTheScreensPixels) {
    start({{QStringLiteral("korvane.settings.autoSaveToDisk"), boolean(true)}});
    // Something on the screen besides black: a coloured desktop.
    XTools::run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#3c8c5a")});

    ASSERT_TRUE(pressUntil(QStringLiteral("ctrl+shift+3"), [&] { return !savedFiles().isEmpty(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    ASSERT_TRUE(waitUntil([&] { return savedFiles().size() == 2; }, 10000));
    EXPECT_EQ(savedFiles(),
              (QStringList{QStringLiteral("shot_1600x1000_1.png"), QStringLiteral("shot_1600x1000_2.png")}));

    // Once the toast has gone the screen shows what was captured.
    const QImage saved(QDir(shots()).filePath(QStringLiteral("shot_1600x1000_2.png")));
    EXPECT_TRUE(waitUntil([&] { return samePixels(root(), saved); }, 15000));
    EXPECT_EQ(saved.pixelColor(800, 500), QColor(0x3c, 0x8c, 0x5a));
}

TEST_F(CaptureWorkflowXTest, ARegionGoesToTheClipboardRepeatingItSavesTheSameRectangleAndReturnOpensTheEditor) {
    start({{QStringLiteral("korvane.settings.autoSaveToDisk"), boolean(true)}});
    const QImage desktop = positionedDesktop();
    setDesktop(desktop);
    const QRect area(300, 200, 320, 180);

    ASSERT_TRUE(pressUntil(QStringLiteral("ctrl+shift+4"), [&] { return overlayShown(); }));
    dragSelection(area);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(); }));
    QImage copied;
    ASSERT_TRUE(waitUntil([&] { return !(copied = clipboardImage()).isNull(); }));
    EXPECT_TRUE(samePixels(copied, desktop.copy(area))) << XTools::pixelDifference(copied, desktop.copy(area));

    // The remembered rectangle, captured again without the overlay.
    const QStringList before = savedFiles();
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+6")});
    ASSERT_TRUE(waitUntil([&] { return savedFiles().size() == before.size() + 1; }));
    const QImage repeated(QDir(shots()).filePath(savedFiles().last()));
    EXPECT_TRUE(samePixels(repeated, desktop.copy(area))) << savedFiles().last().toStdString();

    // Return sends the selection to the editor in the main window.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+4")});
    ASSERT_TRUE(waitUntil([&] { return overlayShown(); }));
    dragSelection(area);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(waitUntil([&] { return windowNamed(QStringLiteral("Korvane")).has_value() && !overlayShown(); }));
}

// The captured region annotated in the editor by a tool key and a drag; Escape copies the result.
TEST_F(CaptureWorkflowXTest, ARegionAnnotatedInTheEditorIsCopiedByEscape) {
    start();
    const QImage desktop = positionedDesktop();
    setDesktop(desktop);
    const QRect area(300, 200, 320, 180);
    const QImage region = desktop.copy(area);
    ASSERT_TRUE(pressUntil(QStringLiteral("ctrl+shift+4"), [&] { return overlayShown(); }));
    dragSelection(area);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    std::optional<XWindow> main;
    ASSERT_TRUE(
        waitUntil([&] { return (main = windowNamed(QStringLiteral("Korvane"))).has_value() && !overlayShown(); }));

    // At 100 % (Ctrl+0 switches from fitting the window), where the region's middle shows.
    const QPoint middle(160, 90);
    QPoint shown;
    const auto find = [&] {
        const QImage screen = root().convertToFormat(QImage::Format_RGB32);
        const QRect inside = main->geometry.intersected(screen.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x + 10 <= inside.right(); ++x) {
                if (screen.pixel(x, y) == region.pixel(middle) &&
                    screen.pixel(x + 10, y) == region.pixel(middle + QPoint(10, 0))) {
                    shown = QPoint(x, y);
                    return true;
                }
            }
        }
        return false;
    };
    ASSERT_TRUE(pressUntil(QStringLiteral("ctrl+0"), find));
    // A window still settling (shown, then placed and laid out anew) moves the picture: aimed at once it
    // stays where two looks in a row found it.
    ASSERT_TRUE(waitUntil([&] {
        const QPoint before = shown;
        return find() && shown == before;
    }));

    const QRect box(middle - QPoint(60, 40), middle + QPoint(60, 40));
    xdotool({QStringLiteral("key"), QStringLiteral("r")});
    dragSelection(QRect(shown - (middle - box.topLeft()), box.size()));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QImage copied;
    ASSERT_TRUE(waitUntil([&] {
        copied = clipboardImage().convertToFormat(QImage::Format_RGB32);
        return copied.size() == region.size() && !samePixels(copied, region);
    }));
    const QImage original = region.convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(copied.pixel(box.left(), middle.y()), original.pixel(box.left(), middle.y()));
    EXPECT_NE(copied.pixel(middle.x(), box.bottom()), original.pixel(middle.x(), box.bottom()));
    int changedAway = 0;
    for (int y = 0; y < copied.height(); ++y) {
        for (int x = 0; x < copied.width(); ++x) {
            const bool near =
                box.adjusted(-12, -12, 12, 12).contains(x, y) && !box.adjusted(12, 12, -12, -12).contains(x, y);
            if (!near && copied.pixel(x, y) != original.pixel(x, y)) ++changedAway;
        }
    }
    EXPECT_EQ(changedAway, 0);
    EXPECT_TRUE(waitUntil([&] { return !windowNamed(QStringLiteral("Korvane")).has_value(); }));
}

TEST_F(CaptureWorkflowXTest, TextCapturePutsTheRecognisedTextOnTheClipboard) {
    start();
    QImage desktop(1600, 1000, QImage::Format_RGB32);
    desktop.fill(Qt::white);
    {
        QPainter painter(&desktop);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(40);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(420, 420, 700, 80), Qt::AlignCenter, QStringLiteral("Screenshots 2026"));
    }
    setDesktop(desktop);

    ASSERT_TRUE(pressUntil(QStringLiteral("ctrl+shift+5"), [&] { return overlayShown(); }));
    dragSelection(QRect(400, 400, 740, 120));
    // The selection ends the overlay; reading then loads the engines first, slow on a busy machine.
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(); }));
    QString text;
    ASSERT_TRUE(waitUntil([&] { return (text = clipboardText()).contains(QStringLiteral("Screenshots")); }, 60000))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2026"))) << text.toStdString();
}

TEST_F(CaptureWorkflowXTest, TheTimedCaptureCountsDownBeforeTheOverlay) {
    start();
    // The countdown is a small window of ours; the overlay comes about three seconds later.
    const auto countdownShown = [&] {
        for (const XWindow& window : windows()) {
            if (window.geometry.width() < 400 && window.geometry.height() < 400) return true;
        }
        return false;
    };
    ASSERT_TRUE(pressUntil(QStringLiteral("ctrl+shift+7"), countdownShown));
    // The countdown first, then the overlay; its length is CaptureOverlayControllerTest's, on a fake clock.
    EXPECT_FALSE(overlayShown());
    ASSERT_TRUE(waitUntil([&] { return overlayShown(); }, 60000));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !overlayShown() && !countdownShown(); }));
}

TEST_F(CaptureWorkflowXTest, APinSitsWhereItsRegionWasZoomsWithTheWheelAndEscapeClosesIt) {
    start();
    const QImage desktop = positionedDesktop();
    setDesktop(desktop);
    const QRect area(500, 300, 400, 300);
    ASSERT_TRUE(pressUntil(QStringLiteral("ctrl+shift+4"), [&] { return overlayShown(); }));
    dragSelection(area);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+p")});

    const QString title = QStringLiteral("Pinned Image");
    std::optional<XWindow> pin;
    ASSERT_TRUE(waitUntil([&] { return (pin = windowNamed(title)).has_value() && !overlayShown(); }));
    EXPECT_EQ(pin->geometry, area);

    // One wheel notch up over the pin grows it about its centre.
    xdotool({QStringLiteral("mousemove"), QString::number(area.center().x()), QString::number(area.center().y())});
    xdotool({QStringLiteral("click"), QStringLiteral("4")});
    ASSERT_TRUE(waitUntil([&] { return (pin = windowNamed(title)) && pin->geometry.width() > area.width(); }));
    EXPECT_LE(std::abs(pin->geometry.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(pin->geometry.center().y() - area.center().y()), 1);

    // A click makes the pin the key window, whatever took the focus meanwhile.
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !windowNamed(title); }));
    // Closing a pin leaves its image on the clipboard (copy on close is on by default).
    QImage copied;
    EXPECT_TRUE(waitUntil([&] { return samePixels(copied = clipboardImage(), desktop.copy(area)); }))
        << XTools::pixelDifference(copied, desktop.copy(area));
}

TEST_F(CaptureWorkflowXTest, TheTrayMenuListsTheActionsInOrderAndEachWorks) {
    // A tray host, as a desktop panel would provide.
    QProcess tray;
    tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                                          QStringLiteral("right"), QStringLiteral("--height"), QStringLiteral("24")});
    ASSERT_TRUE(tray.waitForStarted());
    const auto cleanUpTray = qScopeGuard([&tray] {
        tray.kill();
        tray.waitForFinished(3000);
    });
    start();
    std::optional<XWindow> icon;
    ASSERT_TRUE(waitUntil(
        [&] {
        for (const XWindow& window : windows()) {
            if (window.geometry.width() <= 32 && window.geometry.height() <= 32) icon = window;
        }
        return icon.has_value();
        },
        20000));

    // Opens the menu with a click of `button` on the icon and picks the `n`th line a keyboard reaches
    // (separators and greyed lines are passed over).
    const auto pick = [&](int n, const QString& button) {
        QStringList shownBefore;
        for (const XWindow& window : windows()) shownBefore.append(window.id);
        QString menu;
        const auto menuShown = [&] {
            for (const XWindow& window : windows()) {
                if (!shownBefore.contains(window.id) && window.geometry.height() > 150) menu = window.id;
            }
            return !menu.isEmpty();
        };
        if (!waitUntil(
                [&] {
            const QPoint centre = icon->geometry.center();
            xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                     QStringLiteral("click"), button});
            return waitUntil(menuShown, 4000);
                },
                10000)) {
            return false;
        }
        for (int i = 0; i <= n; ++i) xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        return waitUntil(
            [&] {
            for (const XWindow& window : windows()) {
                if (window.id == menu) return false;
            }
            return true;
            },
            3000);
    };
    // A left click opens the same menu as a right click.
    const QString left = QStringLiteral("1");
    const QString right = QStringLiteral("3");
    const auto cancelOverlay = [&] {
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        return waitUntil([&] { return !overlayShown(); });
    };

    // Region, scrolling and text capture open the overlay.
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(pick(line, right));
        ASSERT_TRUE(waitUntil([&] { return overlayShown(); }));
        ASSERT_TRUE(cancelOverlay());
    }
    // Full screen copies the screen (nothing is saved or opened by these settings).
    ASSERT_TRUE(pick(3, left));
    QImage copied;
    EXPECT_TRUE(waitUntil([&] { return (copied = clipboardImage()).size() == QSize(1600, 1000); }));
    // The timed capture counts down first.
    ASSERT_TRUE(pick(4, right));
    ASSERT_TRUE(waitUntil([&] { return overlayShown(); }, 8000));
    ASSERT_TRUE(cancelOverlay());
    // No region yet: repeating it is greyed, so the next line is the main window.
    ASSERT_TRUE(pick(5, left));
    EXPECT_TRUE(waitUntil([&] { return windowNamed(QStringLiteral("Korvane")).has_value(); }));
    ASSERT_TRUE(pick(6, right));
    EXPECT_TRUE(waitUntil([&] { return windowNamed(QStringLiteral("Settings")).has_value(); }));
    ASSERT_TRUE(pick(7, left));
    EXPECT_TRUE(instance_->waitForExit(30000));
    EXPECT_EQ(instance_->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(instance_->process().exitCode(), 0);
}

// A 16-bit screen (5-6-5) is read like any other: the overlay comes up, Ctrl+S saves the region with
// the screen's colours, and no alert blames screen access.
TEST_F(CaptureWorkflowXTest, OnASixteenBitScreenTheOverlayComesUpAndCtrlSSavesTheRegion) {
    const XvfbSession deep(
        XvfbSession::Options{.withWindowManager = true, .screenSize = QStringLiteral("1600x1000x16")});
    ASSERT_TRUE(deep.isRunning());
    start();
    // Exact in five and six bits: what the screen holds is what the file must hold.
    ASSERT_TRUE(XTools::run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#ff00ff")}));
    const QRect area(300, 200, 320, 180);

    ASSERT_TRUE(pressUntil(QStringLiteral("ctrl+shift+4"), [&] { return overlayShown(); }));
    dragSelection(area);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    ASSERT_TRUE(waitUntil([&] { return savedFiles().size() == 1; }, 15000));
    const QImage saved(QDir(shots()).filePath(savedFiles().constFirst()));
    EXPECT_EQ(saved.size(), area.size());
    EXPECT_EQ(saved.pixelColor(10, 10), QColor(255, 0, 255));
    EXPECT_EQ(saved.pixelColor(area.width() - 1, area.height() - 1), QColor(255, 0, 255));
    EXPECT_FALSE(overlayShown());
    instance_.reset();  // before its X server goes
}
