// The combine page driven through the X server as a person would: the band's tab, the open panel,
// a drop from another window, a paste, a drag in the filmstrip, a card's turn button, the
// inspector, the export sheet with its save panel, copy and send to the editor.
#include "Engine/Combine/CombineRenderer.h"
#include "State/Combine/CombineViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/Combine/CombineBottomBar.h"
#include "Views/Combine/CombineFilmstrip.h"
#include "Views/Combine/CombineFilmstripCard.h"
#include "Views/Combine/CombineInspectorView.h"
#include "Views/Combine/CombinePreviewStage.h"
#include "Views/Combine/CombineWorkspaceView.h"
#include "Views/Common/ExportFormatOptionsView.h"
#include "Views/Common/ExportSheetView.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "Views/Common/InspectorToggle.h"
#include "Views/Common/StudioSegmentedPicker.h"
#include "Views/MainWindow.h"
#include "Views/MainWindowView.h"
#include "Views/TitlebarModeTabButton.h"
#include "Views/WindowToolbarContent.h"
#include "support/XTools.h"
#include "support/HangFence.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using XTools::movePointer;
using XTools::samePixels;
using XTools::waitUntil;
using XTools::xdotool;

QImage solid(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Another window that drags a file out, as a file manager would.
class FileDragSource : public QWidget {
public:
    explicit FileDragSource(QUrl url) : url_(std::move(url)) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        resize(120, 120);
    }
    bool dragged = false;

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({url_});
        drag->setMimeData(data);
        dragged = true;
        drag->exec(Qt::CopyAction);
    }
    void paintEvent(QPaintEvent*) override {}

private:
    QUrl url_;
};

class CombinePageXTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.move(20, 20);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, hangFence(20000)));
        QObject::connect(&panelWatch_, &QTimer::timeout, [this] { checkPanel(); });
    }
    void TearDown() override {
        for (QProcess* helper : helpers_) {
            helper->kill();
            helper->waitForFinished(5000);
        }
        qDeleteAll(helpers_);
    }

    QString write(const QString& name, QSize size, QColor color) const {
        const QString path = dir.filePath(name);
        solid(size, color).save(path, "PNG");
        return path;
    }

    static QPoint centre(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    // A control just shown takes its place with a layout pass still to come: the pointer goes to its
    // centre again until the control itself has seen it enter.
    static bool click(const QWidget* widget) {
        if (!widget) return false;
        const bool over = waitUntil(
            [&] {
            return widget->isVisible() && movePointer(centre(widget)) &&
                   waitUntil([&] { return widget->underMouse(); }, 2000);
            },
            20000);
        if (!over) return false;
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        return true;
    }

    // A modal panel blocks this thread while it runs: a helper waits for it by its title and
    // types `lines`, each followed by Return. Typed keys can be lost or garbled on a busy machine, and
    // a panel left open would block this thread for good: one still open a while after an answer is
    // focused and answered again (a message box it raised, such as a file not found, dismissed first),
    // and one still open after three answers is closed, so that the test fails instead of hanging.
    void answerPanel(const QString& title, const QStringList& lines) {
        panelTitle_ = title;
        panelLines_ = lines;
        answers_ = 0;
        panelSeen_.invalidate();
        typeAnswer();
        panelWatch_.start(1000);
    }

    void typeAnswer() {
        QString script = QStringLiteral("xdotool search --sync --onlyvisible --name '^%1$' >/dev/null && sleep 0.5")
                             .arg(panelTitle_);
        for (const QString& line : std::as_const(panelLines_)) {
            script += QStringLiteral(" && xdotool key ctrl+a type --delay 15 '%1' && xdotool key Return && sleep 0.5")
                          .arg(line);
        }
        auto* helper = new QProcess;
        helper->start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        helpers_.append(helper);
        answering_ = helper;
        ++answers_;
    }

    void checkPanel() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && panelSeen_.isValid()) {
            box->reject();
            return;
        }
        auto* panel = qobject_cast<QFileDialog*>(modal);
        if (!panel || panel->windowTitle() != panelTitle_) {
            if (panelSeen_.isValid()) panelWatch_.stop();  // answered
            return;
        }
        if (!panelSeen_.isValid()) panelSeen_.start();
        if (panelSeen_.elapsed() < 20000 * answers_ || answering_->state() != QProcess::NotRunning) return;
        if (answers_ == 3) {
            panel->reject();
            panelWatch_.stop();
            return;
        }
        panel->activateWindow();
        if (auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setFocus();
        typeAnswer();
    }

    // Through the sheet and its save panel; the saved file read back.
    QImage exportAs(ExportFormat format, const QString& fileName) {
        CombineWorkspaceView* page = workspace();
        if (!click(page->bottomBar()->exportButton())) return {};
        ExportSheetView* sheet = nullptr;
        if (!waitUntil([&] { return (sheet = window.findChild<ExportSheetView*>()) && sheet->isVisible(); }, 20000))
            return {};
        StudioSegmentedPicker* formats = sheet->optionsView()->formatPicker();
        // The segments stand in the formats' order.
        if (sheet->state().options().format != format) click(formats->segment(int(format)));
        if (!waitUntil([&] { return sheet->state().options().format == format; })) return {};
        const QString path = dir.filePath(fileName);
        answerPanel(QStringLiteral("Export Image"), {path});
        click(sheet->saveButton());
        QImage saved;
        waitUntil([&] { return !(saved = QImage(path)).isNull(); }, 40000);
        // Saved, the sheet closes once the save has reported back.
        if (!waitUntil([&] { return !state.isShowingExportSheet(); }, 40000)) return {};
        return saved;
    }

    CombineWorkspaceView* workspace() const { return qobject_cast<CombineWorkspaceView*>(window.view()->stagePane()); }
    CombineInspectorView* inspector() const {
        return qobject_cast<CombineInspectorView*>(window.view()->inspectorPane());
    }

    KorvaneAppState state{false};
    MainWindow window{state};
    QTemporaryDir dir;
    QList<QProcess*> helpers_;
    QTimer panelWatch_;
    QString panelTitle_;
    QStringList panelLines_;
    int answers_ = 0;
    QProcess* answering_ = nullptr;
    QElapsedTimer panelSeen_;
};

}  // namespace

TEST_F(CombinePageXTest, PicturesFromEverySourceJoinIntoATitledGridThatIsExportedCopiedAndSent) {
    CombineViewModel& vm = state.combineVM();
    const QColor red(220, 30, 30), green(30, 160, 40), blue(30, 60, 210), yellow(240, 200, 20);
    // Squares keep the grid's cells equal whatever turns; c is blue above black, so its turn shows.
    write(QStringLiteral("a.png"), {200, 200}, red);
    write(QStringLiteral("b.png"), {200, 200}, green);
    QImage twoTone = solid({200, 200}, blue);
    for (int y = 100; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) twoTone.setPixelColor(x, y, Qt::black);
    }
    const QString c = dir.filePath(QStringLiteral("c.png"));
    twoTone.save(c, "PNG");

    ASSERT_TRUE(click(window.view()->toolbar()->tab(AppMode::combine)));
    ASSERT_TRUE(waitUntil([&] { return state.mode() == AppMode::combine && workspace(); }));

    // The open panel: the folder, then two of its files.
    answerPanel(QStringLiteral("Add Images to Combine"), {dir.path(), QStringLiteral("\"a.png\" \"b.png\"")});
    ASSERT_TRUE(click(workspace()->bottomBar()->addButton()));
    ASSERT_TRUE(waitUntil([&] { return vm.items().size() == 2; }, 40000));

    // A drop from another window appends.
    FileDragSource source(QUrl::fromLocalFile(c));
    source.move(window.geometry().right() - 200,
                window.geometry().bottom() + 10 > 900 ? 100 : window.geometry().bottom() + 10);
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source, hangFence(20000)));
    const QPoint from = centre(&source);
    const QPoint to = centre(workspace()->stage());
    auto* dragger = new QProcess;
    helpers_.append(dragger);
    dragger->start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("xdotool mousemove %1 %2 mousedown 1 sleep 0.5 mousemove %3 %4 sleep 0.5 "
                                              "mousemove %5 %6 sleep 0.5 mousemove %7 %8 sleep 1 mouseup 1")
                                   .arg(from.x())
                                   .arg(from.y())
                                   .arg(from.x() + 20)
                                   .arg(from.y() + 20)
                                   .arg(to.x() - 20)
                                   .arg(to.y() - 20)
                                   .arg(to.x())
                                   .arg(to.y())});
    ASSERT_TRUE(waitUntil([&] { return vm.items().size() == 3; }, 40000));
    source.hide();

    // A paste: Ctrl+V on the page.
    QGuiApplication::clipboard()->setImage(solid({200, 200}, yellow));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, hangFence(20000)));
    ASSERT_TRUE(movePointer(centre(workspace()->stage())));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+v")});
    ASSERT_TRUE(waitUntil([&] { return vm.items().size() == 4; }, 40000));
    ASSERT_EQ(vm.items()[0].name, QStringLiteral("a.png"));
    ASSERT_EQ(vm.items()[2].name, QStringLiteral("c.png"));

    // The first card dragged one slot to the right: b a c pasted.
    CombineFilmstrip* filmstrip = workspace()->filmstrip();
    const QPoint grab = centre(filmstrip->card(vm.items()[0].id));
    ASSERT_TRUE(movePointer(grab));
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int dx = 10; dx <= 100; dx += 10) ASSERT_TRUE(movePointer(grab + QPoint(dx, 0)));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] {
        return vm.items()[0].name == QStringLiteral("b.png") && vm.items()[1].name == QStringLiteral("a.png");
    }));

    // The blue picture turned a quarter by its card's button, shown on hover.
    CombineFilmstripCard* card = filmstrip->card(vm.items()[2].id);
    ASSERT_TRUE(movePointer(centre(card)));
    ASSERT_TRUE(waitUntil([&] { return card->rotateButton()->isVisible(); }));
    ASSERT_TRUE(click(card->rotateButton()));
    ASSERT_TRUE(waitUntil([&] { return vm.items()[2].quarterTurns == 1; }));

    // A grid of two columns with a title.
    CombineInspectorView* panel = inspector();
    ASSERT_TRUE(click(panel->directionTile(CombineDirection::tile)));
    ASSERT_TRUE(waitUntil([&] { return vm.settings().direction == CombineDirection::tile; }));
    ASSERT_TRUE(click(panel->columnsStepUp()));
    // Stepped twice or not at all tells a doubled click from a lost one.
    ASSERT_TRUE(waitUntil([&] { return vm.settings().columns == 3; })) << "columns " << vm.settings().columns;
    ASSERT_TRUE(click(panel->quickColumnsButton(2)));
    ASSERT_TRUE(waitUntil([&] { return vm.settings().columns == 2; }));
    ASSERT_TRUE(click(panel->titleToggle()));
    ASSERT_TRUE(waitUntil([&] { return vm.settings().titleTextEnabled && panel->titleField()->isVisible(); }));
    ASSERT_TRUE(click(panel->titleField()));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Trip 2026")});
    ASSERT_TRUE(waitUntil([&] { return vm.settings().titleText == QStringLiteral("Trip 2026"); }));

    // The layout: a band of 84 over two rows of two 200-pixel cells, 12 apart; the turned picture's
    // halves lie side by side.
    const std::expected<QImage, QString> expected = vm.renderWithReason();
    ASSERT_TRUE(expected.has_value());
    ASSERT_EQ(expected->size(), QSize(412, 84 + 200 + 12 + 200));
    EXPECT_EQ(expected->pixelColor(100, 184), green);
    EXPECT_EQ(expected->pixelColor(312, 184), red);
    EXPECT_EQ(expected->pixelColor(312, 396), yellow);
    EXPECT_EQ(expected->pixelColor(206, 184), QColor(Qt::white));
    EXPECT_EQ(expected->pixelColor(100, 290), QColor(Qt::white));
    EXPECT_EQ(expected->pixelColor(50, 310), expected->pixelColor(50, 480));
    EXPECT_NE(expected->pixelColor(50, 396), expected->pixelColor(150, 396));
    EXPECT_TRUE((QList<QColor>{blue, Qt::black}.contains(expected->pixelColor(50, 396))));

    const QImage png = exportAs(ExportFormat::png, QStringLiteral("grid.png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_TRUE(samePixels(png, *expected));
    const QImage jpeg = exportAs(ExportFormat::jpeg, QStringLiteral("grid.jpg"));
    ASSERT_EQ(jpeg.size(), expected->size());
    // Lossy: the middle of each cell within a small distance of the layout's colour.
    for (const QPoint probe :
         {QPoint(100, 184), QPoint(312, 184), QPoint(50, 396), QPoint(150, 396), QPoint(312, 396)}) {
        const QColor want = expected->pixelColor(probe);
        const QColor got = jpeg.pixelColor(probe);
        EXPECT_LE(std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) +
                      std::abs(want.blue() - got.blue()),
                  40)
            << probe.x() << "," << probe.y();
    }

    ASSERT_TRUE(click(workspace()->bottomBar()->copyButton()));
    EXPECT_TRUE(waitUntil([&] { return samePixels(QGuiApplication::clipboard()->image(), *expected); }));

    ASSERT_TRUE(click(workspace()->bottomBar()->sendButton()));
    ASSERT_TRUE(waitUntil([&] { return state.mode() == AppMode::editor; }));
    ASSERT_TRUE(state.editorVM().document());
    EXPECT_TRUE(samePixels(state.editorVM().document()->currentImage, *expected));
}
