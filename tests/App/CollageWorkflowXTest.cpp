#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "State/Collage/CollageViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/Collage/CollageBottomBar.h"
#include "Views/Collage/CollageCellSection.h"
#include "Views/Collage/CollageInspectorView.h"
#include "Views/Collage/CollageTemplatePane.h"
#include "Views/Collage/CollageTemplateTile.h"
#include "Views/Collage/CollageWorkspaceView.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Common/PixelField.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "Views/Common/StudioSegmentedPicker.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/MainWindow.h"
#include "Views/MainWindowView.h"
#include "support/ImageLoads.h"
#include "support/KorvaneInstance.h"
#include "support/XTools.h"
#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace {

using XTools::waitUntil;
using XTools::xdotool;

// Two-tone pictures (left half light, right half dark), so turns and pans show in the pixels.
struct Picture {
    const char* name;
    QRgb light;
    QRgb dark;
};
constexpr Picture red{"red", qRgb(0xe0, 0x30, 0x30), qRgb(0x70, 0x18, 0x18)};
constexpr Picture green{"green", qRgb(0x30, 0xc0, 0x40), qRgb(0x18, 0x60, 0x20)};
constexpr Picture blue{"blue", qRgb(0x30, 0x50, 0xe0), qRgb(0x18, 0x28, 0x70)};
constexpr Picture yellow{"yellow", qRgb(0xe0, 0xc0, 0x20), qRgb(0x70, 0x60, 0x10)};
constexpr Picture magenta{"magenta", qRgb(0xd0, 0x30, 0xd0), qRgb(0x68, 0x18, 0x68)};

bool near(QRgb a, QRgb b, int tolerance = 4) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

bool shows(QRgb pixel, const Picture& picture) { return near(pixel, picture.light) || near(pixel, picture.dark); }

// Where a picture shows in `image` (either tone), within `area`.
QRect boxOf(const QImage& image, const Picture& picture, QRect area) {
    QRect box;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            if (shows(image.pixel(x, y), picture)) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The first and last x of the run of `colour` on row y that contains or follows x0.
std::optional<std::pair<int, int>> runOn(const QImage& image, int y, int x0, QRgb colour) {
    int x = x0;
    while (x < image.width() && !near(image.pixel(x, y), colour, 2)) ++x;
    if (x >= image.width()) return std::nullopt;
    const int first = x;
    while (x < image.width() && near(image.pixel(x, y), colour, 2)) ++x;
    return std::pair(first, x - 1);
}

// The first y below y0 on column x where the picture stops showing.
int bottomOf(const QImage& image, int x, int y0, const Picture& picture) {
    int y = y0;
    while (y < image.height() && shows(image.pixel(x, y), picture)) ++y;
    return y;
}

// A window of this process that drags files to wherever the pointer lets go, as a file manager does.
class DragSource final : public QWidget {
public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(10, 10, 120, 80);
        setStyleSheet(QStringLiteral("background: #808080"));
    }
    bool dropped() const { return dropped_; }
    void rearm() { started_ = dropped_ = false; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || started_) return;
        started_ = true;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(urls_);
        drag->setMimeData(data);
        dropped_ = drag->exec(Qt::CopyAction) == Qt::CopyAction;
    }

private:
    QList<QUrl> urls_;
    bool started_ = false;
    bool dropped_ = false;
};

// The program's window laid out again in this process, at the same size, in English and in the same
// collage state (mirrored step by step), so clicks aim at where its controls are now.
class WindowTwin {
public:
    WindowTwin(QSize size, const QList<QUrl>& pictures)
        : state_(false, std::make_unique<FakeClipboard>()), window_(state_) {
        window_.setAttribute(Qt::WA_DontShowOnScreen);
        window_.show();
        window_.resize(size);
        state_.setMode(AppMode::collage);
        collage().addImages(pictures);
        waitForImages(collage().imageLoader());
        QApplication::processEvents();
    }

    CollageViewModel& collage() { return state_.collageVM(); }
    CollageInspectorView& inspector() { return *qobject_cast<CollageInspectorView*>(window_.view()->inspectorPane()); }
    CollageBottomBar& bar() { return *window_.findChild<CollageWorkspaceView*>()->bottomBar(); }
    void select(std::optional<int> cell) {
        collage().setSelectedCellIndex(cell);
        QApplication::processEvents();
    }

    // Where `widget`'s centre is, from the window's corner.
    QPoint centre(const QWidget* widget) {
        QApplication::processEvents();
        return widget->mapTo(&window_, widget->rect().center());
    }
    QPoint handle(const StudioSliderRow* row) {
        QApplication::processEvents();
        const QSlider* slider = row->slider();
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.upsideDown = slider->invertedAppearance();
        const QRect knob = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        return slider->mapTo(&window_, knob.center());
    }
    QAbstractButton* tile(const char* id) {
        QApplication::processEvents();
        for (QAbstractButton* button : inspector().templatePane()->tiles()) {
            const auto* tile = qobject_cast<CollageTemplateTile*>(button);
            if (tile && tile->templateID() == QLatin1String(id)) return button;
        }
        return nullptr;
    }
    QAbstractButton* button(const QWidget& within, const QString& name) {
        for (QAbstractButton* button : within.findChildren<QAbstractButton*>()) {
            if (button->toolTip() == name || button->accessibleName() == name) return button;
        }
        return nullptr;
    }

private:
    // English while the twin lives, as the program's texts are.
    struct English {
        English() { L10n::setLanguage(InterfaceLanguage::english); }
        ~English() { L10n::setLanguage(before); }
        InterfaceLanguage before = L10n::language();
    } english_;
    KorvaneAppState state_;
    MainWindow window_;
};

class CollageWorkflowXTest : public ::testing::Test {
protected:
    void TearDown() override {
        twin_.reset();
        instance_.reset();
    }

    QString write(const Picture& picture) {
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(picture.light);
        for (int y = 0; y < 400; ++y) {
            for (int x = 300; x < 600; ++x) image.setPixel(x, y, picture.dark);
        }
        const QString path = scratch_.filePath(QString::fromLatin1(picture.name) + QStringLiteral(".png"));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // English texts, so the window titles are known.
    void start() {
        const QJsonObject english{{QStringLiteral("type"), QStringLiteral("list")},
                                  {QStringLiteral("value"), QJsonArray{KorvaneInstance::text(QStringLiteral("en"))}}};
        instance_ = std::make_unique<KorvaneInstance>(KorvaneInstance::Hotkeys{},
                                                      QJsonObject{{QStringLiteral("AppleLanguages"), english}});
        ASSERT_TRUE(instance_->start({}));
        ASSERT_TRUE(
            waitUntil([&] { return !(window_ = visibleWindow(QStringLiteral("^Korvane$"))).isEmpty(); }, 30000));
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_});
        // Where the client area starts (xdotool's own geometry counts the title bar in).
        origin_ = XTools::clientArea(window_).topLeft();
    }

    // The twin of the window once it shows these pictures.
    void startTwin(const QList<QString>& files) {
        QList<QUrl> urls;
        for (const QString& file : files) urls.append(QUrl::fromLocalFile(file));
        twin_ = std::make_unique<WindowTwin>(XTools::clientArea(window_).size(), urls);
    }

    static QString visibleWindow(const QString& name) {
        int exitCode = 0;
        const QString ids = xdotool(
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name}, &exitCode);
        return exitCode == 0 ? ids.section(u'\n', 0, 0) : QString();
    }

    // Types into the file panel called `title` and confirms.
    void answerFilePanel(const QString& title, const QString& typed) {
        QString panel;
        ASSERT_TRUE(waitUntil([&] { return !(panel = visibleWindow(title)).isEmpty(); }, 20000)) << title.toStdString();
        ASSERT_TRUE(XTools::focusWindow(panel)) << title.toStdString();
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("2"), typed});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        ASSERT_TRUE(waitUntil([&] { return visibleWindow(title).isEmpty(); }, 20000)) << title.toStdString();
    }

    QImage screen() const {
        const QString path = scratch_.filePath(QStringLiteral("screen.png"));
        if (!XTools::run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}))
            return {};
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

    // The collage stage of the main window (left of the inspector).
    QRect stage() const { return QRect(origin_, QSize(900, 800)); }

    // Waits until every picture shows on the stage, laid out as `arranged` says when given; their boxes.
    QList<QRect> boxesOnStage(const QList<Picture>& pictures,
                              const std::function<bool(const QList<QRect>&)>& arranged = {}) {
        QList<QRect> boxes;
        waitUntil(
            [&] {
            const QImage shot = screen();
            boxes.clear();
            for (const Picture& picture : pictures) {
                const QRect box = boxOf(shot, picture, stage());
                if (box.width() < 20 || box.height() < 20) return false;
                boxes.append(box);
            }
            return !arranged || arranged(boxes);
            },
            20000);
        return boxes;
    }

    void click(QPoint at) {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                 QStringLiteral("1")});
    }
    // A control of the window, at its place from the window's top-left corner.
    void clickControl(QPoint offset) { click(origin_ + offset); }
    // A button where the twin has it; the twin's own is pressed too, so it stays in the same state.
    void clickAsTwin(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        clickControl(twin_->centre(button));
        button->click();
    }
    // A slider's handle dragged `by` pixels.
    void dragHandle(const StudioSliderRow* row, QPoint by) {
        const QPoint at = origin_ + twin_->handle(row);
        drag(at, at + by);
    }

    void drag(QPoint from, QPoint to) {
        xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                 QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 6; ++step) {
            const QPoint p = from + (to - from) * step / 6;
            xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                     QStringLiteral("sleep"), QStringLiteral("0.05")});
        }
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    // The same drag with keys held throughout, as a user holds Alt+Shift to drag one part of a divider.
    void dragHolding(const QString& keys, QPoint from, QPoint to) {
        const QStringList held = keys.split(u'+');
        QStringList down{QStringLiteral("keydown")};
        down += held;
        xdotool(down);
        drag(from, to);
        QStringList up{QStringLiteral("keyup")};
        up += held;
        xdotool(up);
    }

    // Exports through Ctrl+E, the export sheet and its save panel; the picture written.
    QImage exportTo(const QString& path) {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+e")});
        QString sheet;
        if (!waitUntil([&] { return !(sheet = visibleWindow(QStringLiteral("^Export Collage"))).isEmpty(); }, 20000))
            return {};
        if (!XTools::focusWindow(sheet)) return {};
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        answerFilePanel(QStringLiteral("^Export Image$"), path);
        waitUntil([&] { return !QImage(path).isNull(); }, 20000);
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

    QImage clipboardImage() const {
        return QImage::fromData(
            XTools::output(QStringLiteral("xclip"),
                           {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                            QStringLiteral("image/png"), QStringLiteral("-o")}),
            "PNG");
    }

    QTemporaryDir scratch_;
    std::unique_ptr<KorvaneInstance> instance_;
    std::unique_ptr<WindowTwin> twin_;
    QString window_;
    QPoint origin_;
};

}  // namespace

TEST_F(CollageWorkflowXTest, PicturesFromThePanelAndADropEditedWithTheMouseExportAsLaidOut) {
    const QString redFile = write(red);
    const QString greenFile = write(green);
    const QString blueFile = write(blue);
    const QString yellowFile = write(yellow);
    const QString magentaFile = write(magenta);
    start();

    // Collage mode; four pictures through the open panel fill the 2 × 2 grid in order.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+4")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    answerFilePanel(QStringLiteral("Add Collage Images"),
                    QStringLiteral("\"%1\" \"%2\" \"%3\" \"%4\"").arg(redFile, greenFile, blueFile, yellowFile));
    QList<QRect> boxes = boxesOnStage({red, green, blue, yellow});
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_LT(boxes[0].center().x(), boxes[1].center().x());
    EXPECT_LT(boxes[0].center().y(), boxes[2].center().y());
    EXPECT_LT(boxes[2].center().x(), boxes[3].center().x());
    startTwin({redFile, greenFile, blueFile, yellowFile});

    // A picture dropped from another program onto the yellow cell takes its place.
    DragSource source({QUrl::fromLocalFile(magentaFile)});
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source, hangFence(20000)));
    const QPoint target = boxes[3].center();
    // The drag and drop protocol runs between two busy programs: a drop that missed changes nothing, so
    // the whole gesture is tried again until one lands.
    for (int attempt = 0; attempt < 4 && !source.dropped(); ++attempt) {
        source.rearm();
        QProcess dropper;
        dropper.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"),
                                                  QStringLiteral("60"),
                                                  QStringLiteral("50"),
                                                  QStringLiteral("mousedown"),
                                                  QStringLiteral("1"),
                                                  QStringLiteral("sleep"),
                                                  QStringLiteral("0.3"),
                                                  QStringLiteral("mousemove"),
                                                  QStringLiteral("80"),
                                                  QStringLiteral("60"),
                                                  QStringLiteral("sleep"),
                                                  QStringLiteral("0.3"),
                                                  QStringLiteral("mousemove"),
                                                  QStringLiteral("300"),
                                                  QStringLiteral("300"),
                                                  QStringLiteral("sleep"),
                                                  QStringLiteral("0.3"),
                                                  QStringLiteral("mousemove"),
                                                  QString::number(target.x()),
                                                  QString::number(target.y()),
                                                  QStringLiteral("sleep"),
                                                  QStringLiteral("0.5"),
                                                  QStringLiteral("mousemove"),
                                                  QString::number(target.x() + 4),
                                                  QString::number(target.y() + 4),
                                                  QStringLiteral("sleep"),
                                                  QStringLiteral("0.5"),
                                                  QStringLiteral("mouseup"),
                                                  QStringLiteral("1")});
        ASSERT_TRUE(waitUntil([&] { return dropper.state() == QProcess::NotRunning; }, 30000));
        waitUntil([&] { return source.dropped(); }, 5000);
    }
    EXPECT_TRUE(source.dropped());
    source.hide();
    boxes = boxesOnStage({red, green, blue, magenta});
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_TRUE(boxOf(screen(), yellow, stage()).isEmpty());

    // Another template lays the four out in a row; then back to the grid.
    clickAsTwin(twin_->inspector().templatePane()->chips().at(3));
    clickAsTwin(twin_->tile("c4_row"));
    ASSERT_TRUE(waitUntil(
        [&] {
        const QImage shot = screen();
        const QRect first = boxOf(shot, red, stage());
        const QRect last = boxOf(shot, magenta, stage());
        return !first.isEmpty() && !last.isEmpty() && std::abs(first.center().y() - last.center().y()) < 4 &&
               last.left() > first.right();
        },
        30000));
    clickAsTwin(twin_->tile("c4_2x2"));
    // The row shows until the program has drawn the grid again; every place below is taken from the grid.
    const auto inGrid = [](const QList<QRect>& b) {
        return std::abs(b[0].center().y() - b[1].center().y()) < 4 &&
               std::abs(b[0].center().x() - b[2].center().x()) < 4 && b[2].top() > b[0].bottom();
    };
    boxes = boxesOnStage({red, green, blue, magenta}, inGrid);
    ASSERT_EQ(boxes.size(), 4);
    ASSERT_TRUE(inGrid(boxes));

    // The stage's scale: the content (canvas less its 24-pixel margin) runs from the red cell's left
    // to the green one's right; spacing only insets inner edges.
    const double screenContent = boxes[1].right() - boxes[0].left() + 1;
    const double exportContent = 2000 - 2 * 24;
    const double scale = screenContent / exportContent;

    // The vertical divider dragged right by 60 screen pixels; then the middle junction down by 50.
    const int dividerX = (boxes[0].right() + boxes[1].left()) / 2;
    const int dividerY = boxes[0].center().y();
    const int junctionY = (boxes[0].bottom() + boxes[2].top()) / 2;
    // A gesture the busy program did not take as meant is tried again from where the divider is now:
    // the drag sets the divider where the pointer lets go.
    const auto dragDividerUntil =
        [&](const std::function<QPoint(const QList<QRect>&)>& grip, QPoint target, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QList<QRect> now = boxesOnStage({red, green, blue, magenta});
            if (now.size() == 4) drag(grip(now), target);
            if (waitUntil(done, 15000)) return true;
        }
        return false;
    };
    ASSERT_TRUE(dragDividerUntil(
        [&](const QList<QRect>& now) { return QPoint((now[0].right() + now[1].left()) / 2, dividerY); },
        QPoint(dividerX + 60, dividerY),
        [&] { return boxOf(screen(), red, stage()).right() > boxes[0].right() + 40; }));
    // Alt+Shift drags the divider's lower part alone, 80 pixels left; its upper part stays (the junction between
    // them goes along).
    const int detachedX = dividerX + 60 - 80;
    const int lowerY = boxes[2].center().y() + boxes[2].height() / 4;
    bool detached = false;
    for (int attempt = 0; attempt < 3 && !detached; ++attempt) {
        const QList<QRect> now = boxesOnStage({red, green, blue, magenta});
        if (now.size() == 4) {
            dragHolding(QStringLiteral("Alt_L+Shift_L"), QPoint((now[2].right() + now[3].left()) / 2, lowerY),
                        QPoint(detachedX, lowerY));
        }
        detached = waitUntil(
            [&] {
            const QImage shot = screen();
            const QRect lower = boxOf(shot, blue, stage());
            const QRect upper = boxOf(shot, red, stage());
            return !lower.isEmpty() && !upper.isEmpty() && lower.right() < boxes[2].right() + 20 &&
                   upper.right() > boxes[0].right() + 40;
            },
            15000);
    }
    ASSERT_TRUE(detached);
    // The junction, now where the lower part took it, dragged back over the upper part and 50 pixels down.
    ASSERT_TRUE(dragDividerUntil([&](const QList<QRect>&) { return QPoint(detachedX, junctionY); },
                                 QPoint(dividerX + 60, junctionY + 50),
                                 [&] { return boxOf(screen(), red, stage()).bottom() > boxes[0].bottom() + 30; }));

    // The red cell: zoomed to 400 % (the slider's handle dragged to its end) and panned to its left edge, so only its light half shows.
    boxes = boxesOnStage({red, green, blue, magenta});
    click(boxes[0].center() - QPoint(0, boxes[0].height() / 4));
    twin_->select(0);
    dragHandle(twin_->inspector().cellSection()->zoomRow(), QPoint(400, 0));
    drag(boxes[0].center() - QPoint(0, boxes[0].height() / 4),
         boxes[0].center() + QPoint(boxes[0].width(), -boxes[0].height() / 4));
    ASSERT_TRUE(waitUntil(
        [&] {
        const QImage shot = screen();
        return boxOf(shot, {"dark red", red.dark, red.dark}, stage()).isEmpty() && !boxOf(shot, red, stage()).isEmpty();
        },
        30000));

    // The green cell turned right: its light half on top.
    click(boxes[1].center());
    twin_->select(1);
    clickAsTwin(twin_->button(*twin_->inspector().cellSection(), L10n::text(QStringLiteral("向右旋转 90°"))));

    // The blue and magenta cells swapped: select one, swap mode, click the other.
    click(boxes[2].center());
    twin_->select(2);
    clickControl(twin_->centre(twin_->bar().swapButton()));
    click(boxes[3].center());
    ASSERT_TRUE(waitUntil(
        [&] {
        const QImage shot = screen();
        return boxOf(shot, magenta, stage()).center().x() < boxOf(shot, blue, stage()).center().x();
        },
        30000));

    // The widest spacing (160) on black, and rounder corners (about 60).
    twin_->select(3);
    dragHandle(twin_->inspector().spacingRow(), QPoint(400, 0));
    dragHandle(twin_->inspector().radiusRow(), QPoint(80, 0));
    clickAsTwin(twin_->button(*twin_->inspector().backgroundRow(), L10n::text(QStringLiteral("黑色"))));

    // Exported as PNG through the export sheet and its save panel.
    const QImage image = exportTo(scratch_.filePath(QStringLiteral("collage.png")));
    ASSERT_EQ(image.size(), QSize(2000, 2000));

    // Black margin and gaps; the divider where it was dragged, 160 pixels wide.
    EXPECT_TRUE(near(image.pixel(10, 10), qRgb(0, 0, 0)));
    // The corner radius cut the red cell's outer corner (inside the default 16 it would stay red); the
    // top edge next to it is straight.
    EXPECT_TRUE(near(image.pixel(30, 30), qRgb(0, 0, 0)));
    EXPECT_TRUE(near(image.pixel(130, 27), red.light));
    const auto gap = runOn(image, 400, 200, qRgb(0, 0, 0));
    ASSERT_TRUE(gap);
    EXPECT_NEAR(gap->second - gap->first + 1, 160, 4);
    const double dividerAt = 24 + exportContent / 2 + 60 / scale;  // the gap's centre
    EXPECT_NEAR((gap->first + gap->second) / 2.0, dividerAt, 16) << "scale " << scale;
    // The junction moved down: the red cell reaches lower next to it than at the outer edge.
    const int nearJunction = bottomOf(image, gap->first - 120, 300, red);
    const int atEdge = bottomOf(image, 60, 300, red);
    EXPECT_NEAR(atEdge, 24 + exportContent / 2 - 80, 30);
    EXPECT_GT(nearJunction, atEdge + 40);
    // Red zoomed and panned: its light half only. Green turned: light above dark.
    for (const QPoint p : {QPoint(300, 400), QPoint(gap->first - 100, 200), QPoint(200, atEdge - 40)}) {
        EXPECT_TRUE(near(image.pixel(p), red.light)) << p.x() << "," << p.y();
    }
    const int greenMiddle = (gap->second + 1976) / 2;
    EXPECT_TRUE(near(image.pixel(greenMiddle, 200), green.light));
    EXPECT_TRUE(near(image.pixel(greenMiddle, 850), green.dark));
    EXPECT_TRUE(near(image.pixel(greenMiddle - 200, 200), image.pixel(greenMiddle + 200, 200)));
    // Swapped: magenta bottom left, blue bottom right.
    EXPECT_TRUE(shows(image.pixel(300, 1700), magenta));
    EXPECT_TRUE(shows(image.pixel(1700, 1700), blue));
    // The divider's lower part, dragged alone, leans left towards the bottom.
    const auto lowerGap = runOn(image, 1850, 200, qRgb(0, 0, 0));
    ASSERT_TRUE(lowerGap);
    EXPECT_LT((lowerGap->first + lowerGap->second) / 2.0, (gap->first + gap->second) / 2.0 - 100);

    // Copy puts the same pixels on the clipboard.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    EXPECT_TRUE(waitUntil([&] { return XTools::samePixels(clipboardImage(), image); }, 20000));

    // A narrower canvas with the widest margin (200), and a template with a round cell over three columns.
    clickControl(twin_->centre(twin_->inspector().widthField()->findChild<QLineEdit*>()));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("1600")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    dragHandle(twin_->inspector().marginRow(), QPoint(400, 0));
    clickAsTwin(twin_->inspector().templatePane()->categories()->segment(2));
    clickAsTwin(twin_->tile("c4_center_circle"));
    ASSERT_TRUE(waitUntil(
        [&] {
        const QImage shot = screen();
        const QRect canvas = boxOf(shot, {"black", qRgb(0, 0, 0), qRgb(0, 0, 0)}, stage());
        const QRect round = boxOf(shot, blue, stage());
        const QRect left = boxOf(shot, red, stage());
        const QRect right = boxOf(shot, magenta, stage());
        // Portrait (1600 × 2000), an eighth of its width for the margin, the round cell between the columns.
        return !canvas.isEmpty() && !round.isEmpty() && !left.isEmpty() && !right.isEmpty() &&
               canvas.height() > canvas.width() * 1.15 && left.left() - canvas.left() > canvas.width() / 10 &&
               round.left() > left.left() && round.right() < right.right() &&
               std::abs(round.center().y() - left.center().y()) < 30;
        },
        30000));
    const QImage resized = exportTo(scratch_.filePath(QStringLiteral("resized.png")));
    ASSERT_EQ(resized.size(), QSize(1600, 2000));
    // The 200-pixel black margin around the three columns.
    for (const QPoint p : {QPoint(190, 1000), QPoint(1410, 1000), QPoint(800, 190), QPoint(800, 1810)}) {
        EXPECT_TRUE(near(resized.pixel(p), qRgb(0, 0, 0))) << p.x() << "," << p.y();
    }
    EXPECT_TRUE(shows(resized.pixel(210, 1000), red));
    EXPECT_TRUE(shows(resized.pixel(1390, 1000), magenta));
    // The round cell (radius 0.24 of the content's 1200-pixel width) in the middle, cut free by a black ring.
    EXPECT_TRUE(shows(resized.pixel(760, 1000), blue));
    EXPECT_TRUE(shows(resized.pixel(760, 1000 - 288 + 30), blue));
    EXPECT_TRUE(near(resized.pixel(800, 1000 - 288 - 30), qRgb(0, 0, 0)));

    // Sent to the editor, whose own copy gives the collage again.
    XTools::run(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("/dev/null")});
    clickControl(twin_->centre(twin_->bar().sendButton()));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    EXPECT_TRUE(waitUntil(
        [&] {
        if (XTools::samePixels(clipboardImage(), resized)) return true;
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
        return false;
        },
        20000));
}
