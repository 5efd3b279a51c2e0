/*
 * Drives a collage view model through its public calls and checks what a user would notice: which
 * cells are filled, what is selected, the message shown and the pixels exported. Loading, pasting
 * and copying finish after the call that starts them, so a test starts the work, waits for it and
 * then looks at the model. Most tests share a fixture with picture files on disk, a fake clipboard
 * and timers that run when the test moves its clock. The paste tests at CollagePasteTest build
 * their own model on a clipboard whose reads stay open until the test ends them. The render
 * version serves throughout as the sign that a change does or does not ask for a redraw.
 */
#include "Models/Collage/CollageTemplateCatalog.h"
#include "State/Collage/CollageViewModel.h"
#include "Engine/HostileImageFiles.h"
#include "support/ImageLoads.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"
#include "support/fakes/FakeClipboard.h"

#include "Platform/WorkerPool.h"
#include "support/HangFence.h"
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPromise>
#include <QTest>
#include <QThreadPool>

#include "support/OutputWaits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A collage state with files on disk, a fake clipboard and a clock the test moves by hand.
struct CollageFixture : ::testing::Test {
    TempHome home;
    FakeClipboard clipboard;
    // The model is handed the clipboard when it is built, so the clipboard has to be declared
    // above it; members also go in reverse order, which keeps the clipboard alive until the model
    // is gone.
    CollageViewModel model{clipboard};
    struct Pending {
        // An absolute time on the fixture's clock, not a delay: an action asked for 500 ms ahead
        // at 1000 is due at 1500.
        int due;
        std::function<void()> action;
    };
    QList<Pending> pending;
    int now = 0;

    void SetUp() override {
        // Takes over the model's timers. Nothing runs by itself after this; a delayed action waits
        // in the list until advance() reaches its time.
        model.schedule = [this](int ms, std::function<void()> action) {
            pending.append({now + ms, std::move(action)});
        };
    }

    // Moves the clock forward by a step and runs what has come due, in the order it was scheduled
    // rather than by due time.
    void advance(int ms) {
        now += ms;
        for (qsizetype i = 0; i < pending.size();) {
            if (pending[i].due <= now) {
                // The entry leaves the list before its action runs, so an action may schedule
                // another without upsetting the walk. The index stays put here because the next
                // entry has slid into this place; stepping on would skip it.
                const auto action = pending.takeAt(i).action;
                action();
            } else {
                ++i;
            }
        }
    }

    // Writes a one-coloured PNG and gives its file URL. The same name overwrites the earlier file,
    // so pictures that a test tells apart by path need different names.
    QUrl picture(const QString& name, QColor color = Qt::red, QSize size = {40, 30}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = home.file(name + ".png");
        image.save(path);
        return QUrl::fromLocalFile(path);
    }
    // Makes p0.png, p1.png and so on, with hues 30 degrees apart. Twelve pictures reach hue 330; a
    // thirteenth would ask for 360, past the 359 that QColor::fromHsv accepts.
    QList<QUrl> pictures(int count) {
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i)
            urls.append(picture(QStringLiteral("p%1").arg(i), QColor::fromHsv(i * 30, 200, 200)));
        return urls;
    }
    // The name says PNG but the content is plain text, so the file is turned down for what is in
    // it. Messages are expected to name it as broken.png.
    QUrl unreadable() {
        const QString path = home.file("broken.png");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture");
        return QUrl::fromLocalFile(path);
    }
    // The tests compare this with lists written in ascending order, so they depend on the keys
    // coming out sorted.
    QList<int> filledIndices() const { return model.cells().keys(); }
    // For an empty cell value() falls back to a default content, so the comparison sees that
    // content's path instead of failing on a missing key.
    QString sourceOf(int cell) const { return model.cells().value(cell).sourcePath; }
    // Cells and messages change only once the loader is done, so this comes between a call that
    // loads files and the checks on it. A failed ASSERT leaves this helper alone: the failure is
    // recorded and the calling test carries on.
    void settle() { ASSERT_TRUE(waitForImages(model.imageLoader())); }
    void paste() {
        model.pasteIntoSelectedCell();
        // qWaitFor keeps handling events while it waits, which lets results queued for this thread
        // come in; a plain sleep would hold them back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isPasting(); }, hangFence(20000)));
    }
};

// A clipboard whose reads end when the test says so, as a slow or silent owner's would.
class HeldClipboard final : public Clipboard {
public:
    bool setImage(const QImage&) override { return false; }
    bool setText(const QString&) override { return false; }
    const QMimeData* mimeData() const override { return nullptr; }
    QFuture<ClipboardFetch> fetch() const override {
        // Held by shared pointer because a QPromise can be moved but not copied, and because the
        // list must keep it alive: a promise destroyed unfinished cancels its future, which would
        // end the read early.
        auto promise = std::make_shared<QPromise<ClipboardFetch>>();
        promise->start();
        reads.append(promise);
        return promise->future();
    }
    // Ends one read, counted from 0 in the order fetch() was called. The result goes in before
    // finish(), as a finished promise takes no more results.
    void finish(qsizetype read, const ClipboardFetch& fetched) const {
        reads[read]->addResult(fetched);
        reads[read]->finish();
    }
    // What a successful read hands over: a 16 × 16 picture as image data and no failure.
    static ClipboardFetch image(QColor color) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(color);
        auto data = std::make_shared<QMimeData>();
        data->setImageData(image);
        return {data, std::nullopt};
    }
    // Mutable because fetch() is const in the interface and still has to record each read.
    mutable QList<std::shared_ptr<QPromise<ClipboardFetch>>> reads;
};

}  // namespace

// Pins the state of a fresh model. The 78 is the number of templates offered before a count filter
// is set; with the filter at 3, what remains has three cells.
TEST_F(CollageFixture, StartsWithTheDefaultTemplate) {
    EXPECT_EQ(model.selectedTemplate().id, u"c4_2x2");
    EXPECT_EQ(model.activeLayout(), model.selectedTemplate().layout);
    EXPECT_EQ(model.renderVersion(), 0);
    EXPECT_EQ(model.settings(), CollageSettings());
    EXPECT_EQ(model.selectedAspectPreset(), AspectPreset::square);
    EXPECT_TRUE(model.isFitToWindow());
    EXPECT_EQ(model.filledCellCount(), 0);
    EXPECT_EQ(model.filteredTemplates().size(), 78);
    model.setSelectedCountFilter(3);
    for (const CollageTemplate& t : model.filteredTemplates()) EXPECT_EQ(t.cellCount, 3);
}

// Runs one table of additions through the same steps. The number of readable files picks the
// template when the collage is empty; a partly or fully filled collage keeps the template it has.
TEST_F(CollageFixture, AddImagesPicksTemplateFillsAndOverflows) {
    struct Case {
        const char* name;
        QList<int> prefilled;  // cells filled before, in the default four-cell layout
        // Readable files only; the unreadable one, when asked for, comes on top of this number.
        int files;
        bool withUnreadable;
        QString expectedTemplate;
        QList<int> expectedFilled;
        // With twelve files in nine cells, files 10 to 12 go back to cells 0, 1 and 2, so the
        // selection ends on 2. With cells 0 and 1 taken, four files go to 2, 3, 0 and 1, so it
        // ends on 1.
        int expectedSelection;
        int expectedCount;  // in the message
    };
    // The unreadable row shows which number counts: three URLs of which two can be read give the
    // two-cell c2_h50, not c3_row. One file alone keeps the default four-cell template.
    const Case cases[] = {
        {"three files", {}, 3, false, "c3_row", {0, 1, 2}, 2, 3},
        {"four files", {}, 4, false, "c4_2x2", {0, 1, 2, 3}, 3, 4},
        {"twelve files: the last three overflow into the first cells",
         {},
         12,
         false,
         "c9_3x3",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         2,
         12},
        {"one file", {}, 1, false, "c4_2x2", {0}, 0, 1},
        {"one unreadable among three", {}, 2, true, "c2_h50", {0, 1}, 1, 2},
        {"overflow restarts at the first cell", {0, 1}, 4, false, "c4_2x2", {0, 1, 2, 3}, 1, 4},
        {"full collage", {0, 1, 2, 3}, 6, false, "c4_2x2", {0, 1, 2, 3}, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is shared by the rows, so cells and template go back to the start; otherwise a
        // row would begin with the template the previous one picked.
        model.clearAllCells();
        model.selectTemplate(CollageTemplateCatalog::defaultTemplate());
        for (const int cell : c.prefilled) {
            model.setImage(picture(QStringLiteral("old%1").arg(cell)), cell);
            // Each earlier picture is in its cell before the next step, so addImages finds the
            // cells in the state the row describes.
            settle();
        }
        QList<QUrl> urls = pictures(c.files);
        // Placed between the two readable files rather than at the end, so a cell left empty for
        // the skipped file would show: the row expects cells 0 and 1, not 0 and 2.
        if (c.withUnreadable) urls.insert(1, unreadable());
        const int before = model.renderVersion();
        model.addImages(urls);
        settle();
        EXPECT_EQ(model.selectedTemplate().id, c.expectedTemplate);
        EXPECT_EQ(filledIndices(), c.expectedFilled);
        EXPECT_EQ(model.selectedCellIndex(), c.expectedSelection);
        // The canvas redraws as the pictures arrive.
        EXPECT_GT(model.renderVersion(), before);
        EXPECT_EQ(model.toastMessage(),
                  c.withUnreadable
                      ? QStringLiteral("Added %1 %2; 1 file couldn't be read (broken.png)")
                            .arg(c.expectedCount)
                            .arg(c.expectedCount == 1 ? QStringLiteral("image") : QStringLiteral("images"))
                      : QStringLiteral("Added %1 %2")
                            .arg(c.expectedCount)
                            .arg(c.expectedCount == 1 ? QStringLiteral("image") : QStringLiteral("images")));
    }
    // Twelve files in an empty collage: nine cells, the tenth to twelfth file in the first three.
    model.clearAllCells();
    const QList<QUrl> twelve = pictures(12);
    model.addImages(twelve);
    settle();
    for (int cell = 0; cell < 9; ++cell) {
        // Cells 0, 1 and 2 hold files 9, 10 and 11, which replaced files 0, 1 and 2; from cell 3
        // on, cell and file number agree.
        EXPECT_EQ(sourceOf(cell), twelve[cell < 3 ? cell + 9 : cell].toLocalFile()) << cell;
    }
    // In the partly filled case the new images went to the empty cells first.
    model.clearAllCells();
    model.selectTemplate(CollageTemplateCatalog::defaultTemplate());
    model.setImage(picture("a"), 0);
    settle();
    model.setImage(picture("b"), 1);
    settle();
    const QList<QUrl> urls = pictures(4);
    model.addImages(urls);
    settle();
    // Cells 0 and 1 were filled beforehand, so files 0 and 1 take the free cells 2 and 3. Only
    // then do files 2 and 3 start over at cell 0 and replace a.png and b.png.
    EXPECT_EQ(sourceOf(2), urls[0].toLocalFile());
    EXPECT_EQ(sourceOf(3), urls[1].toLocalFile());
    EXPECT_EQ(sourceOf(0), urls[2].toLocalFile());
    EXPECT_EQ(sourceOf(1), urls[3].toLocalFile());
}

// A load that yields no picture may change the message but not the cells or the render version,
// whichever call began it: adding, replacing or setting a single cell.
TEST_F(CollageFixture, NothingReadableChangesNothing) {
    model.addImages(pictures(2));
    settle();
    const auto before = model.cells().keys();
    const int version = model.renderVersion();
    model.addImages({unreadable()});
    settle();
    EXPECT_EQ(model.toastMessage(), QStringLiteral("No readable image files (broken.png)"));
    EXPECT_EQ(model.renderVersion(), version);
    // Replacing with nothing readable keeps the earlier collage.
    model.replaceImages({unreadable(), QUrl(QStringLiteral("https://example.com/a.png"))});
    settle();
    EXPECT_EQ(model.cells().keys(), before);
    EXPECT_EQ(model.renderVersion(), version);
    // The same call with readable files does replace: three cells are filled afterwards, not the
    // five that adding to the earlier two would give.
    model.replaceImages(pictures(3));
    settle();
    EXPECT_EQ(model.selectedTemplate().id, u"c3_row");
    EXPECT_EQ(model.filledCellCount(), 3);

    // Cell 0 already holds a picture. The count staying at 3 shows that a failed load does not
    // empty the cell it was meant for.
    model.setImage(unreadable(), 0);
    settle();
    EXPECT_TRUE(model.toastMessage()->startsWith(QStringLiteral("Couldn't read the image file")));
    EXPECT_EQ(model.filledCellCount(), 3);
}

TEST_F(CollageFixture, HostileFilesAreRefusedByTheirHeadersAndTheOthersAdded) {
    // The QFile goes out of scope when the lambda returns, which flushes and closes it before the
    // model reads it. EXPECT is used since ASSERT cannot stand in a function that returns a value.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(home.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    };
    // 900 megapixels of zeros in a few megabytes, and a JPEG whose frame claims 60000 × 60000.
    const QList<QUrl> urls{picture("first", Qt::red), write("bomb.png", hostile::zeroPng(30000, 30000, 8, 2)),
                           write("claim.jpg", hostile::jpegClaiming(60000, 60000)), picture("last", Qt::blue)};
    // Measured around loading as well as the call, because the decoding happens while settle()
    // waits. The result is empty where the growth cannot be measured, and the limit is then not
    // checked.
    const std::optional<qint64> growth = peakMemoryGrowth([&] {
        model.addImages(urls);
        settle();
    });
    EXPECT_EQ(model.cells().keys(), (QList<int>{0, 1}));
    // The last picture sits right behind the first: two refused files between them leave no gap in
    // the cells.
    EXPECT_EQ(sourceOf(1), urls[3].toLocalFile());
    EXPECT_EQ(model.toastMessage(), QStringLiteral("Added 2 images; 2 files couldn't be read (bomb.png, claim.jpg)"));
    if (growth) {
        // 300 << 20 is 300 MiB. Decoding the first large file in full would take 900 million
        // pixels, or about 3.6 GB at four bytes each, so staying below the limit means it was
        // never unpacked.
        EXPECT_LT(*growth, qint64(300) << 20);
    }
}

TEST_F(CollageFixture, ExportAtTheLargestSizeIsMadeOrReported) {
    model.addImages({picture("a", Qt::red), picture("b", Qt::green), picture("c", Qt::blue), picture("d", Qt::yellow)});
    settle();
    // 144 million pixels, some 576 MB at four bytes each. A machine may not have that to give, so
    // an empty result skips the test rather than failing it.
    model.editSettings([](CollageSettings& s) {
        s.canvasWidth = 12000;
        s.canvasHeight = 12000;
    });
    const std::optional<QImage> image = model.renderExportImage();
    if (!image) GTEST_SKIP() << "no memory for a 12000 x 12000 bitmap here";
    ASSERT_EQ(image->size(), QSize(12000, 12000));
    // Quadrant centres show the four pictures, placed as in the 2 x 2 layout.
    EXPECT_EQ(image->pixelColor(3000, 3000), QColor(Qt::red));
    // Cells are numbered row by row: cell 1 is top right and cell 2 bottom left. The halves meet
    // at 6000, so points at 3000 and 9000 lie far from margins, gaps and rounded corners.
    EXPECT_EQ(image->pixelColor(9000, 3000), QColor(Qt::green));
    EXPECT_EQ(image->pixelColor(3000, 9000), QColor(Qt::blue));
    EXPECT_EQ(image->pixelColor(9000, 9000), QColor(Qt::yellow));
}

// Follows pictures through changes of template: they keep their order but close up to the lowest
// cells, while the selection stays on its cell number as long as the layout has it.
TEST_F(CollageFixture, TemplatesCarryImagesAndKeepSelection) {
    model.setImage(picture("one"), 1);
    settle();
    model.setImage(picture("three"), 3);
    settle();
    // A divider is moved so that the active layout differs from the template's; without this,
    // choosing the same template again would have no layout to restore.
    model.applyLayout(model.activeLayout().movingEdge(1, 2, QSizeF(0.1, 0), false));
    EXPECT_NE(model.activeLayout(), model.selectedTemplate().layout);
    const int version = model.renderVersion();
    model.selectTemplate(model.selectedTemplate());
    EXPECT_EQ(filledIndices(), (QList<int>{0, 1}));
    EXPECT_EQ(model.activeLayout(), model.selectedTemplate().layout);
    // The pictures moved from cells 1 and 3 to 0 and 1 and the layout went back to the template's,
    // yet this counts as a single redraw.
    EXPECT_EQ(model.renderVersion(), version + 1);
    EXPECT_EQ(model.selectedCellIndex(), 3);  // still a cell of the layout, now empty

    model.selectTemplate(CollageTemplateCatalog::templates(2, std::nullopt).first());
    // A two-cell layout has no cell 3, so the selection is dropped rather than moved to another
    // cell.
    EXPECT_FALSE(model.selectedCellIndex());
    model.setImage(picture("two"), 1);
    settle();
    model.selectTemplate(CollageTemplateCatalog::templates(9, std::nullopt).first());
    // Going to more cells spreads nothing out: the two pictures stay in cells 0 and 1 and the
    // other seven are empty.
    EXPECT_EQ(filledIndices(), (QList<int>{0, 1}));

    const int unchanged = model.renderVersion();
    // Applying the layout already in use is not a change and asks for no redraw.
    model.applyLayout(model.activeLayout());
    EXPECT_EQ(model.renderVersion(), unchanged);
    model.resetLayoutDividers();
    // Resetting counts even when the dividers already stand where the template puts them.
    EXPECT_EQ(model.renderVersion(), unchanged + 1);
    EXPECT_EQ(model.toastMessage(), QStringLiteral("Cell dividers reset"));
}

// One long sequence on one model: each block starts from the cells and the selection the block
// before it left behind.
TEST_F(CollageFixture, PasteSwapClearAndCellEdits) {
    paste();
    EXPECT_EQ(model.toastMessage(), QStringLiteral("No image on the clipboard"));
    QImage pasted(20, 20, QImage::Format_RGB32);
    pasted.fill(Qt::blue);
    clipboard.setImage(pasted);
    paste();
    // With no cell selected the paste went to the first empty one and selected it. Messages count
    // cells from 1, so cell 0 is called #1 and cell 2 is called #3.
    EXPECT_EQ(model.selectedCellIndex(), 0);
    EXPECT_EQ(model.toastMessage(), QStringLiteral("Pasted the image into cell #1"));
    model.setSelectedCellIndex(2);
    paste();
    EXPECT_EQ(model.toastMessage(), QStringLiteral("Pasted the image into cell #3"));
    // A pasted picture comes from no file, so its path stays empty.
    EXPECT_TRUE(model.cells().value(2).sourcePath.isEmpty());

    const QUuid moved = model.cells().value(0).id;
    model.updateCell(0, [](CollageCellContent& c) { c.zoom = 2.5; });
    // Cell 3 is empty, so the swap amounts to a move. The content goes as a whole, with its id and
    // zoom, and the selection ends on the cell it went to.
    model.swapCells(0, 3);
    EXPECT_FALSE(model.cells().contains(0));
    EXPECT_EQ(model.cells().value(3).id, moved);
    EXPECT_EQ(model.cells().value(3).zoom, 2.5);
    EXPECT_EQ(model.selectedCellIndex(), 3);
    const int version = model.renderVersion();
    model.swapCells(3, 3);
    model.swapCells(3, 17);  // not a cell of the layout: refused
    EXPECT_EQ(model.renderVersion(), version);
    EXPECT_TRUE(model.cells().contains(3));

    // The rows are steps, not separate cases: each starts from the value the row before it left in
    // cell 3, so their order matters.
    struct Edit {
        const char* name;
        std::function<void()> apply;
        std::function<bool(const CollageCellContent&)> check;
    };
    model.setSelectedCellIndex(3);
    // Zoom is multiplied and held between 1 and 4: 2.5 × 2 = 5 becomes 4, and 4 × 0.1 = 0.4
    // becomes 1. Quarter turns wrap within 0 to 3, so one turn left from 0 gives 3 and one right
    // from 3 gives 0.
    const Edit edits[] = {
        {"zoom by 2 from 2.5 stops at 4", [&] { model.zoomSelectedCell(2); },
         [](const auto& c) { return c.zoom == 4; }},
        {"zoom by 0 does nothing", [&] { model.zoomSelectedCell(0); }, [](const auto& c) { return c.zoom == 4; }},
        {"zoom by 0.1 stops at 1", [&] { model.zoomSelectedCell(0.1); }, [](const auto& c) { return c.zoom == 1; }},
        {"rotate left from 0 gives 3", [&] { model.rotateSelectedCell(-1); },
         [](const auto& c) { return c.quarterTurns == 3; }},
        {"rotate right from 3 gives 0", [&] { model.rotateSelectedCell(1); },
         [](const auto& c) { return c.quarterTurns == 0; }},
        {"flip", [&] { model.flipSelectedCellHorizontal(); }, [](const auto& c) { return c.flipHorizontal; }},
        {"reset", [&] { model.resetSelectedCellTransform(); },
         [](const auto& c) { return !c.flipHorizontal && c.zoom == 1; }},
    };
    for (const Edit& e : edits) {
        e.apply();
        EXPECT_TRUE(e.check(model.cells().value(3))) << e.name;
    }
    // Edits of an empty selected cell are ignored and never count.
    model.setSelectedCellIndex(1);
    const int beforeEmpty = model.renderVersion();
    model.rotateSelectedCell(1);
    model.flipSelectedCellVertical();
    EXPECT_EQ(model.renderVersion(), beforeEmpty);

    model.setSelectedCellIndex(3);
    model.clearCell(3);
    // Clearing the selected cell also gives up the selection.
    EXPECT_FALSE(model.selectedCellIndex());
    const int afterClear = model.renderVersion();
    model.clearCell(3);
    // Clearing a cell that is already empty still counts as a redraw, unlike the edits of an empty
    // cell above.
    EXPECT_EQ(model.renderVersion(), afterClear + 1);
    model.clearAllCells();
    EXPECT_TRUE(model.cells().isEmpty());
    EXPECT_EQ(model.toastMessage(), QStringLiteral("Cleared all collage images"));
}

// The times bracket how long a message stays: it is still there 1400 ms after it was shown and
// gone after 2400 ms.
TEST_F(CollageFixture, ToastsClearAfterTheirTime) {
    model.showToast("first");
    advance(1000);
    model.showToast("second");
    advance(1400);  // the first one's timer finds another text
    EXPECT_EQ(model.toastMessage(), QStringLiteral("second"));
    advance(1000);
    EXPECT_FALSE(model.toastMessage());
    model.showToast("same");
    advance(1000);
    // Timers compare texts, so the timer of the first showing cannot tell the second from it. At
    // 2400 ms after the first showing it clears the message, although the second is only 1400 ms
    // old.
    model.showToast("same");
    advance(1400);
    EXPECT_FALSE(model.toastMessage());
}

TEST_F(CollageFixture, SizePresetsExportAndCopy) {
    model.applyAspectPreset(AspectPreset::ratio16x9);
    const int version = model.renderVersion();
    // Choosing the custom preset changes the label alone: the 16:9 size stays, with its width of
    // 2560, and no redraw is asked for.
    model.applyAspectPreset(AspectPreset::custom);
    EXPECT_EQ(model.selectedAspectPreset(), AspectPreset::custom);
    EXPECT_EQ(model.settings().canvasWidth, 2560);
    EXPECT_EQ(model.renderVersion(), version);
    model.applyAspectPreset(AspectPreset::ratio4x3);
    // Turns 2400 × 1800 into 1800 × 2400. The result no longer matches the preset, so the preset
    // becomes custom.
    model.swapCanvasDimensions();
    EXPECT_EQ(model.settings().canvasWidth, 1800);
    EXPECT_EQ(model.settings().canvasHeight, 2400);
    EXPECT_EQ(model.selectedAspectPreset(), AspectPreset::custom);
    // One step for the 4:3 preset and one for the swap; the custom preset before them added none.
    EXPECT_EQ(model.renderVersion(), version + 2);

    model.applyAspectPreset(AspectPreset::a4Portrait);
    EXPECT_EQ(model.renderExportImage()->size(), QSize(1754, 2480));
    model.editSettings([](CollageSettings& s) {
        // A side of 0 is exported as 1 pixel, so the output is 1 × 40 rather than an empty
        // picture.
        s.canvasWidth = 0;
        s.canvasHeight = 40;
    });
    EXPECT_EQ(model.renderExportImage()->size(), QSize(1, 40));

    model.copyToClipboard();

    // Rendering and writing go on after copyToClipboard() has returned; clipboard and message are
    // settled once the output job is done.
    ASSERT_TRUE(waitForOutput(model.outputJob()));
    EXPECT_EQ(clipboard.written.size(), 1);
    EXPECT_EQ(model.toastMessage(), QStringLiteral("Copied the collage image to the clipboard"));
    // A marker text: still finding it after the refused write shows that the copy put up no
    // message of its own.
    model.showToast("other");
    clipboard.refusesWrites = true;
    model.copyToClipboard();
    ASSERT_TRUE(waitForOutput(model.outputJob()));
    EXPECT_EQ(model.toastMessage(), QStringLiteral("other"));
    // A bitmap that cannot be made is reported.
    model.editSettings([](CollageSettings& s) {
        // 2,000,000 × 2,000,000 is 4 × 10^12 pixels. The clipboard still refuses writes here, yet
        // the message is about rendering, because that step fails before there is anything to
        // write.
        s.canvasWidth = 2000000;
        s.canvasHeight = 2000000;
    });
    EXPECT_FALSE(model.renderExportImage());
    model.copyToClipboard();
    ASSERT_TRUE(waitForOutput(model.outputJob()));
    EXPECT_EQ(model.toastMessage(), QStringLiteral("Could not render the output image"));
}

TEST_F(CollageFixture, ZoomLadderAndToggle) {
    struct Case {
        const char* name;
        // With fit on, a command starts from the fitted scale; with fit off, from the zoom scale.
        // Each row therefore sets both and has the one that should not matter at another value.
        bool fit;
        double fitted, scale;
        std::function<void(CollageViewModel&)> command;
        double expected;
        bool expectedFit;
    };
    // Steps move along a fixed ladder between 0.1 and 6, and a start above the top, such as a fit
    // of 7, comes out at 6. Smooth zoom multiplies and is then held to the same ends: 4 × 2
    // becomes 6, 0.15 × 0.5 becomes 0.1. The toggle goes to 1 unless it is already there, and then
    // to fit.
    const Case cases[] = {
        {"in from a fit of 0.42", true, 0.42, 1, &CollageViewModel::zoomIn, 0.5, false},
        {"in from 4", false, 1, 4, &CollageViewModel::zoomIn, 6, false},
        {"in at 6", false, 1, 6, &CollageViewModel::zoomIn, 6, false},
        {"out from 1", false, 1, 1, &CollageViewModel::zoomOut, 0.9, false},
        {"out from a fit of 7", true, 7, 1, &CollageViewModel::zoomOut, 6, false},
        {"out at 0.1", false, 1, 0.1, &CollageViewModel::zoomOut, 0.1, false},
        {"smooth 2 at 4", false, 1, 4, [](CollageViewModel& m) { m.applySmoothZoom(2); }, 6, false},
        {"smooth 0.5 at 0.15", false, 1, 0.15, [](CollageViewModel& m) { m.applySmoothZoom(0.5); }, 0.1, false},
        {"smooth 0 does nothing", true, 0.3, 2, [](CollageViewModel& m) { m.applySmoothZoom(0); }, 2, true},
        {"toggle from fit", true, 0.3, 2.5, &CollageViewModel::toggleActualSizeOrFit, 1, false},
        {"toggle from 100 %", false, 0.3, 1, &CollageViewModel::toggleActualSizeOrFit, 1, true},
        {"toggle from 250 %", false, 0.3, 2.5, &CollageViewModel::toggleActualSizeOrFit, 1, false},
    };
    for (const Case& c : cases) {
        // State carries over between rows, so all three values are set again. Setting the scale
        // does not switch fit off, which the row with smooth zoom 0 relies on.
        model.setIsFitToWindow(c.fit);
        model.setFittedScale(c.fitted);
        model.setZoomScale(c.scale);
        const int version = model.renderVersion();
        c.command(model);
        EXPECT_DOUBLE_EQ(model.zoomScale(), c.expected) << c.name;
        EXPECT_EQ(model.isFitToWindow(), c.expectedFit) << c.name;
        // Zoom changes how the canvas is viewed, not what is on it, so the render version must not
        // move.
        EXPECT_EQ(model.renderVersion(), version) << c.name;
    }
}

TEST(CollagePasteTest, WaitsForTheClipboardOffTheInterfaceThread) {
    TempHome home;
    struct Case {
        const char* name;
        ClipboardFetch fetched;
        const char* toast;
    };
    auto textOnly = std::make_shared<QMimeData>();
    textOnly->setText(QStringLiteral("words"));
    const Case cases[] = {
        {"silent owner",
         {nullptr, ClipboardFetch::Failure::timedOut},
         "The clipboard's contents did not arrive in time"},
        {"too much data", {nullptr, ClipboardFetch::Failure::tooLarge}, "The clipboard data is too large"},
        {"no clipboard", {nullptr, std::nullopt}, "No image on the clipboard"},
        {"text only", {textOnly, std::nullopt}, "No image on the clipboard"},
        {"an image", HeldClipboard::image(Qt::green), "Pasted the image into cell #1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new clipboard for each row, so that row's read is number 0 in its list.
        HeldClipboard clipboard;
        CollageViewModel model{clipboard};
        // Drops the delayed clearing of messages, so a message stays until it is compared, however
        // long the wait took.
        model.schedule = [](int, std::function<void()>) {};
        model.pasteIntoSelectedCell();
        // The call returned while the owner has not answered yet.
        EXPECT_TRUE(model.isPasting());
        EXPECT_EQ(model.filledCellCount(), 0);
        clipboard.finish(0, c.fetched);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isPasting(); }, hangFence(20000)));
        EXPECT_EQ(model.toastMessage(), QString::fromUtf8(c.toast));
        // The expected count comes from the offer itself: 1 if there is data and it holds an
        // image, else 0. Null data is tested first, as two of the failures and the missing
        // clipboard carry none.
        EXPECT_EQ(model.filledCellCount(), c.fetched.data && c.fetched.data->hasImage() ? 1 : 0);
    }
}

// Read 0 belongs to cell 1, read 1 to cell 3 and read 2 to the paste after the template change;
// the numbers given to finish() refer to this order.
TEST(CollagePasteTest, NewestPasteWinsAndLandsInTheCellChosenWhenPasting) {
    TempHome home;
    HeldClipboard clipboard;
    CollageViewModel model{clipboard};
    model.schedule = [](int, std::function<void()>) {};
    model.setSelectedCellIndex(1);
    model.pasteIntoSelectedCell();
    model.setSelectedCellIndex(3);
    model.pasteIntoSelectedCell();
    model.setSelectedCellIndex(2);  // chosen after the last paste: not its cell
    clipboard.finish(1, HeldClipboard::image(Qt::blue));
    // The model stops pasting although read 0 is still open: only the newest paste counts as under
    // way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isPasting(); }, hangFence(20000)));
    clipboard.finish(0, HeldClipboard::image(Qt::red));  // the older paste ends last and is dropped
    // Gives the older paste every chance to land before the check: its read is delivered, the work
    // it may start on the pool ends, and the result queued for this thread is handled.
    QCoreApplication::processEvents();
    WorkerPool::shared().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.cells().keys(), QList<int>{3});
    EXPECT_EQ(model.cells().value(3).image.pixelColor(0, 0), QColor(Qt::blue));
    // A picture smaller than a working copy is kept at its own size, not scaled up.
    EXPECT_EQ(model.cells().value(3).thumbnail.size(), QSize(16, 16));
    // Landing selects the cell the picture went to, even though cell 2 was chosen in the meantime.
    EXPECT_EQ(model.selectedCellIndex(), 3);

    // A cell that left the layout meanwhile: the first empty one instead.
    model.pasteIntoSelectedCell();
    // The paste was meant for cell 3, which a two-cell layout lacks. The blue picture moves to
    // cell 0 with the change, so the first empty cell is 1.
    model.selectTemplate(CollageTemplateCatalog::templates(2, std::nullopt).first());
    clipboard.finish(2, HeldClipboard::image(Qt::red));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isPasting(); }, hangFence(20000)));
    EXPECT_EQ(model.cells().keys(), (QList<int>{0, 1}));
    EXPECT_EQ(model.selectedCellIndex(), 1);
}

TEST_F(CollageFixture, CellsKeepWorkingCopiesAndTheExportReadsTheFiles) {
    // Fine stripes in a large file: an export drawn from the 1200-pixel working copy would grey them.
    QImage stripes(3600, 3600, QImage::Format_RGB32);
    // Stripes two pixels wide: columns 0 and 1 are white, 2 and 3 black. The working copy holds
    // one pixel for every three of the file, too few to keep a pattern that repeats every four.
    for (int y = 0; y < stripes.height(); ++y) {
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 2) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    const QString path = home.file("stripes.png");
    ASSERT_TRUE(stripes.save(path));
    model.setImage(QUrl::fromLocalFile(path), 0);
    settle();
    const CollageCellContent cell = model.cells().value(0);
    // The full picture is not held in memory, as it can be read from its file again; a pasted one,
    // which has no file, keeps its image.
    EXPECT_TRUE(cell.image.isNull());
    EXPECT_EQ(cell.thumbnail.size(), QSize(1200, 1200));
    // The 2 × 2 layout on a 7200-pixel canvas without margins or gaps: the first cell draws the
    // picture at its own size.
    model.editSettings([](CollageSettings& s) {
        s.canvasWidth = 7200;
        s.canvasHeight = 7200;
        s.margin = 0;
        s.spacing = 0;
        s.cornerRadius = 0;
    });
    const std::optional<QImage> output = model.renderExportImage();
    ASSERT_TRUE(output);
    // Takes eight neighbouring pixels, two full repeats of the stripes, and gives the span between
    // darkest and lightest. Sharp stripes give about 255, blended ones far less, so 200 leaves
    // room for slight resampling.
    const auto contrast = [](const QImage& image) {
        int lowest = 255, highest = 0;
        for (int x = 1800; x < 1808; ++x) {
            const int grey = qGray(image.pixel(x, 1800));
            lowest = std::min(lowest, grey);
            highest = std::max(highest, grey);
        }
        return highest - lowest;
    };
    EXPECT_GT(contrast(*output), 200);
    // The file gone: the working copy stands in.
    ASSERT_TRUE(QFile::remove(path));
    const std::optional<QImage> fallback = model.renderExportImage();
    ASSERT_TRUE(fallback);
    // The canvas sets the output's size, so it holds with the file gone; sharpness is not expected
    // of the working copy.
    EXPECT_EQ(fallback->size(), output->size());
}

TEST_F(CollageFixture, ACutShortJpegIsAddedAndNamedAsReadInPart) {
    // Busy pixels, so half the file lies well inside the picture's data.
    QImage image(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) image.setPixel(x, y, qRgb((x * 7 + y) % 256, (x ^ y) % 256, (y * 5) % 256));
    }
    const QString whole = home.file("whole.jpg");
    ASSERT_TRUE(image.save(whole, "JPEG", 90));
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QFile cut(home.file("cut.jpg"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    // Closed by hand because this object lives on to the end of the test; bytes still in its
    // buffer would be missing when the model reads the file.
    cut.close();
    model.addImages({QUrl::fromLocalFile(whole), QUrl::fromLocalFile(cut.fileName()), unreadable()});
    settle();
    // The picture read in part counts as added and fills a cell. Its name comes in a clause of its
    // own, apart from the file that gave no picture at all.
    EXPECT_EQ(model.filledCellCount(), 2);
    EXPECT_EQ(
        model.toastMessage(),
        QStringLiteral("Added 2 images; 1 file couldn't be read (broken.png); 1 file was read only in part (cut.jpg)"));
}
