/*
 * Drives a view model that joins a list of pictures into one image, checking the list, selection,
 * messages, layout, preview and finished output. Pictures load, pastes arrive and copies are made
 * after the call that asks for them, so the tests wait through the fixture's helpers before they
 * look. Delayed clearing of messages runs on a clock the test sets by hand. Messages are compared
 * in Chinese, which the fixture switches on before each test and back to English after it. The
 * later tests compare output written in bands with a whole rendered picture and follow large
 * files, which are kept small in memory and read again for the output.
 */
#include "State/Combine/CombineViewModel.h"

#include "Engine/ImageExportEngine.h"
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "Platform/WorkerPool.h"
#include "support/BackgroundWorkDone.h"
#include "support/ImageLoads.h"
#include "support/fakes/FakeClipboard.h"

#include "support/OutputWaits.h"
#include "support/HangFence.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMimeData>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {

// Runs the scheduled message clearings when the test says time has passed.
struct ManualClock {
    struct Pending {
        int due;
        std::function<void()> action;
    };
    int now = 0;
    std::vector<Pending> pending;

    // The function it returns points back at this clock, so the clock must stay where it is and
    // outlive its use. The QObject argument is ignored: actions are not dropped when that object
    // goes away.
    CombineViewModel::Scheduler scheduler() {
        return [this](int ms, QObject*, std::function<void()> action) {
            pending.push_back({now + ms, std::move(action)});
        };
    }
    // Takes a point in time, not a step: advanceTo(1000) followed by advanceTo(2400) leaves the
    // clock at 2400.
    void advanceTo(int ms) {
        now = ms;
        std::vector<Pending> due;
        // Due actions are moved out before the first one runs, so an action that schedules another
        // cannot disturb the list being walked. The new one waits for the next call, even if it is
        // due at once.
        std::erase_if(pending, [&](Pending& p) {
            if (p.due > now) return false;
            due.push_back(std::move(p));
            return true;
        });
        for (auto& p : due) p.action();
    }
};

QImage solid(int w, int h, QColor color = Qt::red) {
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return image;
}

class CombineViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The language is a setting of the whole process, not of the view model, which is why
        // TearDown has to put it back for the tests that follow.
        L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
        vm.scheduler = clock.scheduler();
    }
    void TearDown() override { L10n::setLanguage(InterfaceLanguage::english); }

    // A plain red PNG in the temporary folder. With the default 40 × 20 the sides differ, so a
    // quarter turn shows in the size.
    QUrl writeImage(const QString& name, int w = 40, int h = 20) {
        const QString path = dir.filePath(name);
        solid(w, h).save(path, "PNG");
        return QUrl::fromLocalFile(path);
    }
    // A file of text under whatever name is given; with .png at the end it looks like a picture
    // until it is read.
    QUrl writeJunk(const QString& name) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("not an image");
        return QUrl::fromLocalFile(file.fileName());
    }
    // The list's names from first to last, so one comparison covers both content and order.
    QStringList names() const {
        QStringList result;
        for (const CombineItem& item : vm.items()) result << item.name;
        return result;
    }
    void settle() { ASSERT_TRUE(waitForImages(vm.imageLoader())); }
    // A paste, waited for until it has landed or given up.
    void paste() {
        vm.pasteFromClipboard();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !vm.isPasting(); }, hangFence(20000)));
    }

    QTemporaryDir dir;
    FakeClipboard clipboard;
    ManualClock clock;
    // Declared last: it is built on the clipboard above, and it is destroyed first, while the
    // clock its scheduler points to still exists.
    CombineViewModel vm{clipboard};
};

TEST_F(CombineViewModelTest, AddingCountsOnlyReadableFilesAndKeepsTheSelection) {
    vm.addImages({writeImage("a.png"), writeJunk("b.png"), writeImage("c.png")});
    settle();
    EXPECT_EQ(names(), (QStringList{"a.png", "c.png"}));
    EXPECT_EQ(vm.toastMessage(), QStringLiteral("已添加 2 张图片，1 个文件无法读取（b.png）"));
    // Nothing was selected before, so the first picture of the list is chosen once the files are
    // in.
    EXPECT_EQ(vm.selectedItemID(), vm.items().front().id);
    EXPECT_TRUE(vm.previewImage().has_value());

    // Kept to show that a load without a readable file leaves the layout as it was, not merely the
    // number of items.
    const auto before = vm.layoutResult();
    vm.addImages({writeJunk("x.png")});
    settle();
    EXPECT_EQ(vm.toastMessage(), QStringLiteral("没有可读取的图片文件（x.png）"));
    EXPECT_EQ(vm.items().size(), 2u);
    EXPECT_EQ(vm.layoutResult(), before);

    // A selection on the second stays; without one the list's first is chosen, not the added one.
    vm.setSelectedItemID(vm.items()[1].id);
    vm.addImages({writeImage("d.png")});
    settle();
    EXPECT_EQ(vm.selectedItemID(), vm.items()[1].id);
    vm.setSelectedItemID(std::nullopt);
    vm.addImages({writeImage("e.png")});
    settle();
    EXPECT_EQ(vm.selectedItemID(), vm.items()[0].id);

    vm.replaceImages({writeImage("f.png"), writeImage("g.png")});
    settle();
    EXPECT_EQ(names(), (QStringList{"f.png", "g.png"}));
    // Replacing drops the earlier list along with its selected item, so the selection starts again
    // at the first picture.
    EXPECT_EQ(vm.selectedItemID(), vm.items()[0].id);
}

TEST_F(CombineViewModelTest, PasteNamesByCountAndSelects) {
    EXPECT_FALSE(vm.items().size());
    paste();
    EXPECT_EQ(vm.toastMessage(), QStringLiteral("剪贴板中没有可用图片"));
    EXPECT_TRUE(vm.items().empty());

    clipboard.setImage(solid(10, 10));
    // Four files come first, so that the number in a pasted picture's name can be told from a
    // count of pastes.
    for (int i = 0; i < 4; ++i) {
        vm.addImages({writeImage(QStringLiteral("%1.png").arg(i))});
        settle();
    }
    paste();
    paste();
    // The number is the place in the list: with four items present the first paste is called 5 and
    // the second 6, not 1 and 2.
    EXPECT_EQ(vm.items()[4].name, QStringLiteral("剪贴板图片 5"));
    EXPECT_EQ(vm.items()[5].name, QStringLiteral("剪贴板图片 6"));
    EXPECT_EQ(vm.items()[5].image.size(), QSize(10, 10));
    // A paste selects what it brought, unlike added files, which leave an existing selection
    // alone.
    EXPECT_EQ(vm.selectedItemID(), vm.items()[5].id);
    EXPECT_EQ(vm.toastMessage(), QStringLiteral("已粘贴图片到拼图列表"));
}

TEST_F(CombineViewModelTest, PasteWaitsOffTheInterfaceAndTheNewestWins) {
    // Two reads still on their way: the call returns at once, and only the later paste lands,
    // whichever read ends first.
    std::vector<std::shared_ptr<QPromise<ClipboardFetch>>> reads;
    // Replaces the fake's ready answer with promises the test ends itself. They are shared
    // pointers kept in the list, since a promise destroyed unfinished would cancel the read it
    // stands for.
    clipboard.fetches = [&] {
        reads.push_back(std::make_shared<QPromise<ClipboardFetch>>());
        reads.back()->start();
        return reads.back()->future();
    };
    // Offers a picture of a given size. The sizes 30 × 10 and 50 × 10 later tell which of the two
    // reads landed.
    const auto offering = [](QSize size) {
        auto data = std::make_shared<QMimeData>();
        data->setImageData(solid(size.width(), size.height()));
        return ClipboardFetch{std::move(data), std::nullopt};
    };
    vm.pasteFromClipboard();
    vm.pasteFromClipboard();
    EXPECT_TRUE(vm.isPasting());
    EXPECT_TRUE(vm.items().empty());
    ASSERT_EQ(reads.size(), 2u);
    reads[1]->addResult(offering({30, 10}));
    reads[1]->finish();
    // Pasting is over as soon as the newest read has landed, although the older one has not ended
    // yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vm.isPasting(); }, hangFence(20000)));
    reads[0]->addResult(offering({50, 10}));
    reads[0]->finish();
    // The stale read comes back to this thread, its work ends on the pool and its hand-back is
    // queued: deliver it.
    QCoreApplication::processEvents();
    WorkerPool::shared().waitForDone();
    QCoreApplication::processEvents();
    ASSERT_EQ(vm.items().size(), 1u);
    EXPECT_EQ(vm.items()[0].image.size(), QSize(30, 10));

    struct Case {
        ClipboardFetch fetched;
        QString toast;
    };
    // Two failures and an offer without an image: each has its own message, and none may add to
    // the one picture already in the list.
    const std::vector<Case> cases = {
        {{nullptr, ClipboardFetch::Failure::timedOut}, QStringLiteral("剪贴板的内容没有及时送达")},
        {{nullptr, ClipboardFetch::Failure::tooLarge}, QStringLiteral("剪贴板中的数据太大")},
        {{std::make_shared<QMimeData>(), std::nullopt}, QStringLiteral("剪贴板中没有可用图片")},
    };
    for (const Case& c : cases) {
        // The answer is complete before the paste asks for it, so no promise is needed here.
        clipboard.fetches = [&] { return QtFuture::makeReadyFuture(c.fetched); };
        paste();
        EXPECT_EQ(vm.toastMessage(), c.toast);
        EXPECT_EQ(vm.items().size(), 1u);
    }
}

// The operations run as a sequence on one list, and each row's order builds on the one before; a
// row cannot be moved or left out without changing the next.
TEST_F(CombineViewModelTest, ListOperations) {
    vm.addImages({writeImage("A.png"), writeImage("B.png"), writeImage("C.png")});
    settle();
    const QUuid a = vm.items()[0].id;
    const QUuid b = vm.items()[1].id;
    struct Case {
        const char* name;
        std::function<void()> op;
        QStringList order;
        std::optional<QString> toast;
    };
    // The second number of a move is the place the item ends up at: taking A from 0 to 2 gives B,
    // C, A. With three items place 3 does not exist, so that move changes nothing.
    const Case cases[] = {
        {"move 0 to 2", [&] { vm.moveItem(0, 2); }, {"B.png", "C.png", "A.png"}, std::nullopt},
        {"move 2 to 0", [&] { vm.moveItem(2, 0); }, {"A.png", "B.png", "C.png"}, std::nullopt},
        {"move to 3 is ignored", [&] { vm.moveItem(0, 3); }, {"A.png", "B.png", "C.png"}, std::nullopt},
        {"move to itself is ignored", [&] { vm.moveItem(1, 1); }, {"A.png", "B.png", "C.png"}, std::nullopt},
        {"reverse", [&] { vm.reverseOrder(); }, {"C.png", "B.png", "A.png"}, QStringLiteral("已反转排序")},
        {"sort", [&] { vm.sortByName(); }, {"A.png", "B.png", "C.png"}, QStringLiteral("已按名称排序")},
    };
    for (const Case& c : cases) {
        // Clears the previous row's message, so a row that expects none cannot pass or fail on a
        // leftover.
        vm.showToast(QString());
        c.op();
        EXPECT_EQ(names(), c.order) << c.name;
        EXPECT_EQ(vm.toastMessage().value_or(QString()), c.toast.value_or(QString())) << c.name;
        // The selection belongs to the item, not to a place in the list: A stays selected wherever
        // it is moved.
        EXPECT_EQ(vm.selectedItemID(), a) << c.name;
    }
    // Removing B keeps A; removing the selected A selects the first remaining.
    vm.removeItem(b);
    EXPECT_EQ(vm.selectedItemID(), a);
    vm.removeItem(a);
    EXPECT_EQ(names(), QStringList{"C.png"});
    EXPECT_EQ(vm.selectedItemID(), vm.items()[0].id);
    // The marker is set after this call, so the check below concerns sorting alone.
    vm.reverseOrder();
    vm.showToast(QString());
    vm.sortByName();
    EXPECT_EQ(vm.toastMessage(), QString());  // fewer than 2: silent
    vm.removeItem(vm.items()[0].id);
    EXPECT_FALSE(vm.selectedItemID());
    EXPECT_FALSE(vm.previewImage());
    // Removing the last picture leaves no selection, no preview and the empty layout, rather than
    // the last values worked out.
    EXPECT_EQ(vm.layoutResult(), CombineLayoutResult::empty());
    // The list is already empty here, and clearing it still shows its message.
    vm.clearAll();
    EXPECT_EQ(vm.toastMessage(), QStringLiteral("已清空所有图片"));
}

TEST_F(CombineViewModelTest, SortIsNaturalCaseInsensitiveAndStable) {
    vm.addImages({writeImage("img10.png"), writeImage("IMG2.png"), writeImage("img1.png")});
    settle();
    vm.sortByName();
    // Numbers compare by value, so 2 comes before 10, and case is ignored. By plain character
    // codes IMG2 would come first, because capitals sort before small letters.
    EXPECT_EQ(names(), (QStringList{"img1.png", "IMG2.png", "img10.png"}));
}

// A picture that arrives is drawn into the preview on a worker; a change made here meanwhile (a turn)
// is drawn at once, and the worker's older drawing, coming back after it, is dropped.
TEST_F(CombineViewModelTest, APreviewDrawnOnAWorkerNeverHidesANewerOne) {
    // After the list has taken the picture and sent it to be drawn.
    QObject::connect(&vm.imageLoader(), &ImageLoader::arrived, [&] { vm.rotateItem(vm.items()[0].id, 1); });
    vm.addImages({writeImage("a.png", 40, 20)});
    settle();
    ASSERT_TRUE(waitForBackgroundWork(vm));  // the worker's drawing has come back
    ASSERT_TRUE(vm.previewImage());
    // The turn makes the 40 × 20 picture 20 × 40. Had the worker's older drawing replaced the
    // newer one, the size would be 40 × 20 again.
    EXPECT_EQ(vm.previewImage()->size(), QSize(20, 40));
}

TEST_F(CombineViewModelTest, RotatingTurnsTheLayoutAndComesBackAfterFour) {
    vm.addImages({writeImage("a.png", 40, 20)});
    settle();
    const QUuid id = vm.items()[0].id;
    // Turns count from 0 to 3 and start over: the fourth gives 0 and the original size. One turn
    // back from 0 then gives 3, not -1.
    const std::pair<int, QSize> steps[] = {{1, {20, 40}}, {2, {40, 20}}, {3, {20, 40}}, {0, {40, 20}}};
    for (const auto& [turns, size] : steps) {
        vm.rotateItem(id, 1);
        EXPECT_EQ(vm.items()[0].quarterTurns, turns);
        // With a single picture the canvas is exactly as large as the turned picture, so the
        // layout's size shows the turn directly.
        EXPECT_EQ(QSize(vm.layoutResult().canvasWidth, vm.layoutResult().canvasHeight), size);
        EXPECT_EQ(vm.previewImage()->size(), size);
    }
    vm.rotateItem(id, -1);
    EXPECT_EQ(vm.items()[0].quarterTurns, 3);
}

TEST_F(CombineViewModelTest, ToastClearsAfterItsOwnTime) {
    vm.showToast("X");
    clock.advanceTo(1000);
    vm.showToast("Y");
    // X was shown at 0 and Y at 1000. By 2400 the timer of X has run, found Y instead of its own
    // text and left it alone; Y goes once 3400 is reached.
    clock.advanceTo(2400);
    EXPECT_EQ(vm.toastMessage(), QStringLiteral("Y"));
    clock.advanceTo(3400);
    EXPECT_FALSE(vm.toastMessage());

    vm.showToast("X");  // at 3400
    clock.advanceTo(4400);
    vm.showToast("X");
    clock.advanceTo(5800);
    EXPECT_FALSE(vm.toastMessage());  // the first showing's time, not extended
}

TEST_F(CombineViewModelTest, SettingsRefreshOnlyOnARealChange) {
    vm.addImages({writeImage("a.png"), writeImage("b.png")});
    settle();
    int layouts = 0;
    // Counts how often a new layout is announced, which tells a real refresh from a setting that
    // was merely assigned again.
    QObject::connect(&vm, &CombineViewModel::changed, [&](CombineViewModel::Field field) {
        if (field == CombineViewModel::Field::layoutResult) ++layouts;
    });
    // An equal copy: settings are compared by value, so this must not lead to a new layout.
    vm.setSettings(CombineSettings(vm.settings()));
    EXPECT_EQ(layouts, 0);
    CombineSettings changed = vm.settings();
    changed.spacing = 14;
    vm.setSettings(changed);
    EXPECT_EQ(layouts, 1);
    // Two pictures 20 high, one above the other, with one gap of 14 between them: 54 in all and no
    // margin outside.
    EXPECT_EQ(vm.layoutResult().canvasHeight, 20 + 20 + 14);
}

TEST_F(CombineViewModelTest, ZoomLadder) {
    vm.zoomIn();
    vm.toggleActualSizeOrFit();
    EXPECT_TRUE(vm.isFitToWindow());  // nothing happens with an empty list
    vm.addImages({writeImage("a.png")});
    settle();
    // The start is reached either by fitting at that scale or by a fixed zoom; from there one step
    // in or out must land on the expected rung and leave fitting.
    struct Case {
        bool fit;
        double start;
        void (CombineViewModel::*op)();
        double expected;
    };
    // A start close to a rung counts as being on it: 0.998 steps in to 1.25 and not to 1. The ends
    // hold: 6 stays 6 going in, 0.1 stays 0.1 going out.
    const Case cases[] = {
        {true, 0.42, &CombineViewModel::zoomIn, 0.5},    {true, 0.42, &CombineViewModel::zoomOut, 0.33},
        {false, 0.998, &CombineViewModel::zoomIn, 1.25}, {false, 1.0, &CombineViewModel::zoomIn, 1.25},
        {false, 4.5, &CombineViewModel::zoomIn, 6},      {false, 6, &CombineViewModel::zoomIn, 6},
        {false, 0.1, &CombineViewModel::zoomOut, 0.1},   {false, 0.104, &CombineViewModel::zoomOut, 0.1},
        {false, 1.0, &CombineViewModel::zoomOut, 0.9},
    };
    for (const Case& c : cases) {
        // Reach the starting state: fitting at a fitted scale, or a fixed zoom.
        vm.setFittedScale(c.start);
        // Smooth zoom multiplies the scale now in effect, so dividing the wanted start by it lands
        // there: from 0.5 to 4.5 the factor is 9.
        vm.applySmoothZoom(c.start / vm.effectiveZoomScale());
        if (c.fit) {
            // The toggle goes to fit only from actual size and to actual size from elsewhere, so
            // getting to fit can take a second press.
            vm.toggleActualSizeOrFit();
            if (!vm.isFitToWindow()) vm.toggleActualSizeOrFit();
        }
        // Checks the starting point itself; without it a row could reach the right rung from the
        // wrong scale.
        ASSERT_NEAR(vm.effectiveZoomScale(), c.start, 1e-9) << c.start;
        (vm.*c.op)();
        EXPECT_FALSE(vm.isFitToWindow());
        EXPECT_NEAR(vm.zoomScale(), c.expected, 1e-9) << c.start;
    }
    // 100 times any start is far above the top and stops at 6, and 1.1 times that stays at 6. The
    // factors 0 and -1 further down are ignored.
    vm.applySmoothZoom(100);
    vm.applySmoothZoom(1.1);
    EXPECT_EQ(vm.zoomScale(), 6);
    vm.applySmoothZoom(0);
    vm.applySmoothZoom(-1);
    EXPECT_EQ(vm.zoomScale(), 6);
    // Actual size, fitting, actual size.
    vm.toggleActualSizeOrFit();
    EXPECT_EQ(vm.zoomScale(), 1);
    EXPECT_FALSE(vm.isFitToWindow());
    vm.toggleActualSizeOrFit();
    EXPECT_TRUE(vm.isFitToWindow());
    vm.toggleActualSizeOrFit();
    EXPECT_TRUE(vm.isActualSizeMode());
}

TEST_F(CombineViewModelTest, PreviewIsScaledDownAndTheExportIsFullSize) {
    vm.addImages({writeImage("tall.png", 3000, 9000)});
    settle();
    // The preview is a fifth of the canvas, 3000 / 5 = 600 by 9000 / 5 = 1800, with the
    // proportions kept; the export keeps every pixel.
    EXPECT_EQ(vm.previewImage()->size(), QSize(600, 1800));
    EXPECT_EQ(vm.renderExportImage()->size(), QSize(3000, 9000));
}

TEST_F(CombineViewModelTest, CopySaysSoOnlyWhenTheClipboardTookIt) {
    vm.copyToClipboard();
    ASSERT_TRUE(waitForOutput(vm.outputJob()));
    EXPECT_FALSE(vm.toastMessage());  // empty list: nothing, no message
    vm.addImages({writeImage("a.png")});
    settle();
    clipboard.refusesWrites = true;
    vm.copyToClipboard();
    ASSERT_TRUE(waitForOutput(vm.outputJob()));
    EXPECT_EQ(vm.toastMessage(), QStringLiteral("复制到剪贴板失败"));
    clipboard.refusesWrites = false;
    vm.copyToClipboard();
    ASSERT_TRUE(waitForOutput(vm.outputJob()));
    EXPECT_EQ(vm.toastMessage(), QStringLiteral("已复制拼图到剪贴板"));
    // Three copies were asked for, but the empty list wrote nothing and the refused write was not
    // recorded, so one picture remains.
    ASSERT_EQ(clipboard.written.size(), 1);
    EXPECT_EQ(clipboard.written[0].size(), QSize(40, 20));
}

// The limit applies to the output: the same settings still give a preview, while the export
// returns nothing and names the size it would have had.
TEST_F(CombineViewModelTest, AnOutputPastTheBudgetIsRefusedWithItsSize) {
    vm.addImages({writeImage("a.png", 20, 20)});
    settle();
    CombineSettings huge = vm.settings();
    huge.sizeMode = CombineSizeMode::custom;
    huge.customPrimarySize = 16000;
    huge.direction = CombineDirection::tile;
    huge.customTileHeight = 16000;
    // Ten columns of 16000 make 160000 pixels; the other 108 of the reported 160108 are the
    // spacing between them. The columns count in full although there is one picture, giving about
    // 2.56 billion pixels at a height of 16000.
    huge.columns = 10;
    vm.setSettings(huge);
    EXPECT_TRUE(vm.previewImage().has_value());  // the preview is small
    EXPECT_FALSE(vm.renderExportImage());
    EXPECT_EQ(vm.toastMessage(), QStringLiteral("拼图尺寸过大（160108 × 16000 像素），无法生成"));
}

TEST_F(CombineViewModelTest, PngAndJpegWrittenBandByBandAreTheWholePicture) {
    // Gradients with noise in three sizes, scaled to one width: many bands, seams would show.
    QList<QUrl> urls;
    for (const auto& [w, h] : {std::pair{500, 900}, {333, 700}, {800, 450}}) {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256));
        }
        const QString path = dir.filePath(QStringLiteral("%1x%2.png").arg(w).arg(h));
        ASSERT_TRUE(image.save(path));
        urls << QUrl::fromLocalFile(path);
    }
    vm.addImages(urls);
    settle();
    CombineSettings settings = vm.settings();
    settings.cornerRadius = 16;
    settings.titleTextEnabled = true;
    settings.titleText = QStringLiteral("Trip 2026");
    vm.setSettings(settings);
    const ExportOptions png{ExportFormat::png, 0.9, true, RGBAColor::white(), false, 0.8, false};
    ExportOptions jpeg = png;
    jpeg.format = ExportFormat::jpeg;

    const QImage whole = vm.renderWithReason().value();
    // Makes sure the picture is tall enough to put the bands to the test; a short one could fit in
    // a single band and prove nothing about seams.
    ASSERT_GT(whole.height(), 2000);
    // The encoder watches a flag to know when to give up. This one stays false, so the encoding
    // runs to its end.
    const std::atomic_bool go{false};
    // The band encoder's file, as it streams it into a device.
    const auto encodeInBands = [this](const ExportOptions& options,
                                      const std::atomic_bool& stop) -> std::optional<QByteArray> {
        QByteArray file;
        QBuffer out(&file);
        out.open(QIODevice::WriteOnly);
        const auto encoded = vm.bandEncoder()(options, stop, out);
        if (!encoded) return std::nullopt;
        // The size the encoder reports must be the number of bytes it put into the device.
        EXPECT_EQ(encoded->fileSize(), file.size());
        return file;
    };
    const auto pngFile = encodeInBands(png, go);
    ASSERT_TRUE(pngFile.has_value());
    const QImage decoded = QImage::fromData(*pngFile, "PNG");
    EXPECT_FALSE(decoded.hasAlphaChannel());  // an opaque background: no channel
    // Both sides are brought to the same format first, as images in different formats do not
    // compare equal in a useful way; the file has no alpha, so RGB loses nothing.
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB888), whole.convertToFormat(QImage::Format_RGB888));
    // The same file as the whole picture gives.
    EXPECT_EQ(encodeInBands(jpeg, go), ImageExportEngine::encode(whole, jpeg)->data);

    // A translucent background keeps its alpha in a PNG.
    settings.background = {0.2, 0.5, 0.9, 0.5};
    vm.setSettings(settings);
    const QImage translucent = vm.renderWithReason().value();
    const QImage withAlpha = QImage::fromData(encodeInBands(png, go).value(), "PNG");
    // Compared with the alpha channel this time, so a background flattened to opaque would show as
    // a difference.
    EXPECT_EQ(withAlpha.convertToFormat(QImage::Format_RGBA8888), translucent.convertToFormat(QImage::Format_RGBA8888));

    // Past the budget for a whole bitmap the bands still make the file.
    const int limit = QImageReader::allocationLimit();
    // The limit is in megabytes and holds for the whole process. At 1 the whole bitmap no longer
    // fits, while the encoder, which never needs it all at once, can go on.
    QImageReader::setAllocationLimit(1);
    EXPECT_FALSE(vm.renderWithReason().has_value());
    const auto large = encodeInBands(png, go);
    // Put back before the checks: an ASSERT that fails leaves the test at once, and reading the
    // finished file back needs the normal limit too.
    QImageReader::setAllocationLimit(limit);
    ASSERT_TRUE(large.has_value());
    EXPECT_EQ(QImage::fromData(*large, "PNG").size(), translucent.size());

    // An output no longer wanted ends at the next band.
    const std::atomic_bool stop{true};
    // The flag is set from the start, so the encoder ends without a result and the helper passes
    // that on as no file.
    EXPECT_FALSE(encodeInBands(png, stop).has_value());
}

}  // namespace

TEST_F(CombineViewModelTest, ALargeFileIsKeptAsAWorkingCopyAndReadAgainForTheOutput) {
    // Fine stripes: a picture drawn from the working copy would blur them.
    QImage stripes(2400, 1200, QImage::Format_RGB32);
    // Each stripe is two pixels wide, so the pattern repeats every four. A copy reduced to a
    // third, from 2400 to 800, cannot hold it.
    for (int y = 0; y < stripes.height(); ++y) {
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 2) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    const QString path = dir.filePath(QStringLiteral("stripes.png"));
    ASSERT_TRUE(stripes.save(path));
    vm.addImages({QUrl::fromLocalFile(path), writeImage("small.png", 40, 20)});
    settle();
    ASSERT_EQ(vm.items().size(), 2u);
    const CombineItem& large = vm.items()[0];
    EXPECT_TRUE(large.image.isNull());
    // The file's own size is remembered beside the working copy, so the layout can be worked out
    // at full size without the picture in memory.
    EXPECT_EQ(large.pixelSize, QSize(2400, 1200));
    EXPECT_LE(std::max(large.thumbnail.width(), large.thumbnail.height()), 800);
    // A picture whose working copy is the whole of it stays in memory.
    EXPECT_EQ(vm.items()[1].image.size(), QSize(40, 20));

    const QImage output = vm.renderWithReason().value();
    ASSERT_EQ(output.width(), 2400);
    // Columns 100 and 101 are white and 102 and 103 black, as 100 / 2 is even and 102 / 2 is odd.
    // Four exact matches across an edge are out of reach for a picture drawn from the reduced
    // copy.
    for (const int x : {100, 101, 102, 103}) {
        EXPECT_EQ(output.pixelColor(x, 600), stripes.pixelColor(x, 600)) << x;
    }
    // A file gone since: the working copy stands in, nothing is lost.
    ASSERT_TRUE(QFile::remove(path));
    const QImage fallback = vm.renderWithReason().value();
    // The size comes from the remembered dimensions, so it stays the same when the smaller copy is
    // stretched to fill the place.
    EXPECT_EQ(fallback.size(), output.size());
}

TEST_F(CombineViewModelTest, PicturesArriveInOrderAndCancelKeepsWhatArrived) {
    QList<QUrl> urls;
    // Numbers are padded to two digits, 00.png to 11.png. The pictures are fairly large, so that
    // reading twelve of them takes a while and the cancel comes while some are still to be read.
    for (int i = 0; i < 12; ++i) urls << writeImage(QStringLiteral("%1.png").arg(i, 2, 10, QChar(u'0')), 1600, 1200);
    std::vector<std::size_t> sizes;
    // Cancelled as the third arrives, as the indicator's button does between two pictures.
    QObject::connect(&vm, &CombineViewModel::changed, [&](CombineViewModel::Field field) {
        if (field != CombineViewModel::Field::items) return;
        sizes.push_back(vm.items().size());
        // Cancels from within the notice of the third arrival, so the loader must cope with being
        // stopped while it is handing over a picture.
        if (vm.items().size() == 3) vm.imageLoader().cancel();
    });
    vm.addImages(urls);
    EXPECT_TRUE(vm.items().empty());  // nothing decoded inside the call
    settle();
    // Pictures already being read when the cancel came end later. Waiting for them first means
    // that one wrongly added would be counted below.
    ASSERT_TRUE(waitForBackgroundWork(vm));  // what was read before the cancel has come back
    const std::size_t kept = vm.items().size();
    EXPECT_EQ(kept, 3u);
    // The sources must match the first URLs asked for, in that order, however the reading was
    // shared out.
    for (std::size_t i = 0; i < kept; ++i) EXPECT_EQ(vm.items()[i].sourceURL, urls[qsizetype(i)]);
    // One at a time, as they came.
    for (std::size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], i + 1);
    // The message counts what was kept, 3, and not the 12 asked for.
    EXPECT_EQ(vm.toastMessage(), QStringLiteral("已添加 %1 张图片").arg(kept));
}
