/*
 * Checks the editor's state: defaults, change notifications, toasts, undo history, opening and
 * pasting pictures, the cached rasters, zoom and tool switches. Each test drives an editor through
 * its public setters and commands, then reads the getters, the document's undo and redo stacks or
 * a spy that counts notifications per field. Pictures handed over directly are there at once,
 * while files and pastes arrive later, so those tests wait before looking at the document. Bitmaps
 * are compared by cache key or pixel address where the point is that no new one was made.
 */
#include "State/Editor/EditorViewModel.h"

#include "State/Editor/HoverReadoutState.h"
#include "EditorTestSupport.h"
#include "support/fakes/ManualTimerSource.h"
#include "support/BackgroundWorkDone.h"
#include "support/ImageLoads.h"
#include "support/TempDir.h"
#include "support/HangFence.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace EditorTestSupport;
using Field = EditorViewModel::Field;

TEST(EditorViewModelTest, FreshEditorHoldsTheDefaults) {
    EditorFixture f;
    const EditorViewModel& e = f.editor;
    EXPECT_FALSE(e.document());
    EXPECT_TRUE(e.annotations().empty());
    EXPECT_EQ(e.backdrop(), BackdropConfig{});
    EXPECT_EQ(e.spotlightDimOpacity(), 0.55);
    EXPECT_EQ(e.nextCounterNumber(), 1);
    EXPECT_TRUE(e.isFitToWindow());
    EXPECT_EQ(e.zoomScale(), 1);
    EXPECT_EQ(e.fittedScale(), 1);
    EXPECT_EQ(e.annotationRenderVersion(), 0);
    EXPECT_EQ(e.activeTool(), ActiveEditorTool::annotation(AnnotationTool::select));
    EXPECT_TRUE(e.displayedImage().isNull());
    // A new arrow and a new text take the documented style.
    const auto arrow = std::get<AnnotationKinds::ArrowLine>(e.defaultParameters(AnnotationTool::arrowLine)->kind);
    EXPECT_EQ(arrow.bodyStyle, ArrowBodyStyle::tapered);
    EXPECT_EQ(arrow.arrowHead, ArrowHeadStyle::single);
    EXPECT_EQ(arrow.strokeWidth, 4);
    EXPECT_EQ(arrow.color, (RGBAColor{0.96, 0.24, 0.24, 1}));
    const auto text = std::get<AnnotationKinds::Text>(e.defaultParameters(AnnotationTool::text)->kind);
    EXPECT_EQ(text.fontSize, 24);
    EXPECT_TRUE(text.isBold && text.showBackground && text.showBorder && text.hasOutline);
    EXPECT_EQ(e.resizeEdgePixels(), 1920);
    EXPECT_EQ(e.blurEraseStrength(), 0.45);
}

TEST(EditorViewModelTest, FieldsNotifyOnlyOnChangeButTheDocumentAlways) {
    EditorFixture f;
    FieldSpy spy(f.editor);
    f.editor.setZoomScale(2);
    f.editor.setZoomScale(2);
    f.editor.setStrokeColor(RGBAColor{0.96, 0.24, 0.24, 1});  // equal to the default, built anew
    f.editor.setCropRect(QRectF(0, 0, 1, 1));
    f.editor.setBlurEraseStrength(5);  // stored unclamped
    EXPECT_EQ(spy.count(Field::zoomScale), 1);
    EXPECT_EQ(spy.count(Field::strokeColor), 0);
    EXPECT_EQ(spy.count(Field::cropRect), 0);
    EXPECT_EQ(f.editor.blurEraseStrength(), 5);
    f.load();
    const int documentNotes = spy.count(Field::document);
    f.editor.setSelectedAnnotationIDs({});  // equal selection: nothing
    f.load();
    EXPECT_GT(spy.count(Field::document), documentNotes);
    // Two loads give two notes; the equal empty set assigned between them adds none. The document
    // is different: loading an equal picture again still notifies, because a view has to take up
    // the new document.
    EXPECT_EQ(spy.count(Field::selectedAnnotationIDs), 2);  // each load replaces it, even when empty
}

// Each tool's settings are one value; a setter must land in its own tool's value and name its own
// field, or a view refreshes the wrong control and a new annotation takes a stale look.
TEST(EditorViewModelTest, ToolSettingsLandInTheirToolsValueAndNotifyTheirOwnField) {
    // One row per setting: set changes it through the public setter, stored reads it back from the
    // tool's grouped value, and field names the one notification expected. A new setting is
    // covered by adding a row.
    struct Case {
        const char* name;
        std::function<void(EditorViewModel&)> set;
        std::function<bool(const EditorViewModel&)> stored;
        Field field;
    };
    const QRectF crop(0.1, 0.2, 0.5, 0.4);
    const Case cases[] = {
        {"crop rectangle", [&](EditorViewModel& e) { e.setCropRect(crop); },
         [&](const EditorViewModel& e) { return e.cropSettings().rect == crop; }, Field::cropRect},
        {"crop ratio", [](EditorViewModel& e) { e.setCustomRatioY(3); },
         [](const EditorViewModel& e) { return e.cropSettings().customRatioY == 3; }, Field::customRatioY},
        {"rotate size", [](EditorViewModel& e) { e.setRotateKeepOriginalSize(true); },
         [](const EditorViewModel& e) { return e.rotateSettings().keepOriginalSize; }, Field::rotateKeepOriginalSize},
        {"straighten angle", [](EditorViewModel& e) { e.setStraightenAngle(-3.5); },
         [](const EditorViewModel& e) { return e.straightenSettings().angle == -3.5; }, Field::straightenAngle},
        {"resize percent", [](EditorViewModel& e) { e.setResizePercent(50); },
         [](const EditorViewModel& e) { return e.resizeSettings().percent == 50; }, Field::resizePercent},
        {"text size", [](EditorViewModel& e) { e.setTextFontSize(40); },
         [](const EditorViewModel& e) { return e.textSettings().fontSize == 40; }, Field::textFontSize},
        {"counter border", [](EditorViewModel& e) { e.setCounterShowBorder(false); },
         [](const EditorViewModel& e) { return !e.counterSettings().showBorder; }, Field::counterShowBorder},
        {"magnifier radius", [](EditorViewModel& e) { e.setMagnifierRadius(120); },
         [](const EditorViewModel& e) { return e.magnifierSettings().radius == 120; }, Field::magnifierRadius},
        {"ruler sensitivity", [](EditorViewModel& e) { e.setRulerSensitivity(0.5); },
         [](const EditorViewModel& e) { return e.rulerSettings().sensitivity == 0.5; }, Field::rulerSensitivity},
        {"blur scope", [](EditorViewModel& e) { e.setBlurEraseDragScope(BlurEraseDragScope::textOnly); },
         [](const EditorViewModel& e) { return e.blurEraseSettings().dragScope == BlurEraseDragScope::textOnly; },
         Field::blurEraseDragScope},
        {"fitted zoom", [](EditorViewModel& e) { e.setFittedScale(0.25); },
         [](const EditorViewModel& e) { return e.zoomState().fittedScale == 0.25 && e.zoomState().fitToWindow; },
         Field::fittedScale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh editor for each row keeps the counts apart. The total of 1 below matters as much
        // as the count for the field: it shows that no second field was notified as well.
        EditorFixture f;
        FieldSpy spy(f.editor);
        c.set(f.editor);
        EXPECT_TRUE(c.stored(f.editor));
        EXPECT_EQ(spy.count(c.field), 1);
        EXPECT_EQ(spy.spy.count(), 1);
    }
    // A new text takes the text tool's look as it is now.
    EditorFixture f;
    // Two settings are changed and the third is left alone, so the new text must mix the changed
    // colour and border with the default background.
    f.editor.setTextColor(RGBAColor::black());
    f.editor.setTextShowBorder(false);
    const auto text = std::get<AnnotationKinds::Text>(f.editor.defaultParameters(AnnotationTool::text)->kind);
    EXPECT_EQ(text.textColor, RGBAColor::black());
    EXPECT_FALSE(text.showBorder);
    EXPECT_TRUE(text.showBackground);
}

TEST(EditorViewModelTest, ToastClearsOnlyItsOwnTextAfterItsDelay) {
    using std::chrono_literals::operator""ms;
    EditorFixture f;
    ManualTimerSource time;
    // The manual clock goes in before the first toast, so that toast's timer already runs on it
    // and the test needs no real waiting.
    f.editor.setTimerSource(time);
    f.editor.showToast(QStringLiteral("A"));
    time.advance(1000ms);
    f.editor.showToast(QStringLiteral("B"));
    time.advance(1700ms);  // A's timer has fired: B stays
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("B"));
    // B appeared at 1000 ms and is due at 3400. The clock stands at 2700 here, so 699 ms more
    // makes 3399, one short.
    time.advance(699ms);
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("B"));
    time.advance(1ms);  // 2.4 s after B
    EXPECT_FALSE(f.editor.toastMessage());

    // The same text twice: the first call's timer clears it.
    f.editor.showToast(QStringLiteral("C"));
    time.advance(1000ms);
    f.editor.showToast(QStringLiteral("C"));
    // The first C is 1000 + 1400 = 2400 ms old now, the second only 1400. A timer compares the
    // text and not which call showed it, so the older one clears the toast early.
    time.advance(1400ms);
    EXPECT_FALSE(f.editor.toastMessage());
}

TEST(EditorViewModelTest, HistoryKeepsFortyStepsSharingOneBitmap) {
    EditorFixture f;
    f.load(quadrants(640, 480));
    // One edit more than the history holds: each adds a step, and the 41st pushes out the oldest,
    // which held the state without annotations.
    for (int i = 0; i < 41; ++i) f.editor.addAnnotation(arrow(QPointF(i, i)), false);
    const ImageDocument& document = *f.editor.document();
    ASSERT_EQ(document.undoStack.size(), 40u);
    // constBits does not detach a shared QImage, so equal addresses mean that the steps share one
    // buffer. The non-const bits() could copy the pixels and spoil the comparison.
    const uchar* pixels = document.currentImage.constBits();
    for (const ImageHistorySnapshot& step : document.undoStack) EXPECT_EQ(step.image.constBits(), pixels);
    int undone = 0;
    while (!f.editor.document()->undoStack.empty()) {
        f.editor.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 40);
    EXPECT_EQ(f.editor.annotations().size(), 1u);  // the first edit fell off the history
    // Undo on an empty stack changes nothing, so the one remaining annotation stays.
    f.editor.undo();
    EXPECT_EQ(f.editor.annotations().size(), 1u);
    // One redo out of 40 leaves 39 steps on the redo stack, so the check below sees a filled stack
    // being emptied and not one that was empty anyway.
    f.editor.redo();
    f.editor.addAnnotation(arrow(), false);  // a new edit empties the redo stack
    EXPECT_TRUE(f.editor.document()->redoStack.empty());
}

TEST(EditorViewModelTest, UndoKeepsOnlySelectedIdsThatStillExistAndResetsDrafts) {
    EditorFixture f;
    f.load();
    const AnnotationItem kept = arrow();
    f.editor.addAnnotation(kept, true);
    const AnnotationItem added = arrow();
    f.editor.addAnnotation(added, false);
    // The state that undo returns to has kept but not added, so only kept may remain selected. The
    // drafts set below belong to the picture before the undo and must go back to their starting
    // values.
    f.editor.setSelectedAnnotationIDs({kept.id, added.id});
    f.editor.setRotateAngle(12);
    f.editor.setCropRect(QRectF(0.1, 0.1, 0.5, 0.5));
    f.editor.setResizeWidth(7);
    f.editor.undo();
    EXPECT_EQ(f.editor.selectedAnnotationIDs(), QSet<QUuid>{kept.id});
    EXPECT_EQ(f.editor.rotateAngle(), 0);
    EXPECT_EQ(f.editor.cropRect(), QRectF(0, 0, 1, 1));
    // The resize draft returns to the width of the loaded picture, not to zero.
    EXPECT_EQ(f.editor.resizeWidth(), 200);
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("Undone"));
}

TEST(EditorViewModelTest, RevertNeedsSomethingToRevertAndIsUndoable) {
    EditorFixture f;
    f.load();
    // Nothing has changed since the load, so the call neither shows a toast nor does any visible
    // work.
    f.editor.revertToOriginal();
    EXPECT_FALSE(f.editor.toastMessage());
    f.editor.updateBackdrop(false, [](BackdropConfig& b) { b.isEnabled = true; });
    f.editor.revertToOriginal();
    EXPECT_FALSE(f.editor.backdrop().isEnabled);
    EXPECT_EQ(f.editor.document()->undoStack.back().label, QStringLiteral("Revert to Original"));
    // Reverting is recorded as a step of its own, so one undo brings the backdrop back.
    f.editor.undo();
    EXPECT_TRUE(f.editor.backdrop().isEnabled);
}

TEST(EditorViewModelTest, FailedLoadLeavesEverythingAsItWas) {
    EditorFixture f;
    f.load();
    f.editor.addAnnotation(arrow(), true);
    // Zooming leaves fit-to-window mode. If the failed load reset the view, the check on
    // isFitToWindow below would notice.
    f.editor.zoomIn();
    const auto selection = f.editor.selectedAnnotationIDs();
    f.editor.loadImage(QUrl::fromLocalFile(QStringLiteral("/nonexistent/picture.png")));
    ASSERT_TRUE(waitForImages(f.editor.imageLoader()));
    EXPECT_EQ(f.editor.annotations().size(), 1u);
    EXPECT_EQ(f.editor.selectedAnnotationIDs(), selection);
    EXPECT_FALSE(f.editor.isFitToWindow());
    ASSERT_TRUE(f.editor.toastMessage());
    EXPECT_TRUE(f.editor.toastMessage()->contains(QStringLiteral("picture.png")));
}

TEST(EditorViewModelTest, OpeningSeveralFilesTakesTheFirstThatReadsAndNamesTheOnesBefore) {
    TempHome home;
    QFile junk(home.file(QStringLiteral("notes.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    ASSERT_TRUE(quadrants(30, 20).save(home.file(QStringLiteral("a.png"))));
    ASSERT_TRUE(quadrants(50, 20).save(home.file(QStringLiteral("b.png"))));
    EditorFixture f;
    // The list holds both kinds of failure, a file that is no picture and one that does not exist,
    // and then two good ones. Reading stops at the first success, and the toast names the failures
    // in the order given.
    f.editor.addImages({QUrl::fromLocalFile(home.file(QStringLiteral("notes.png"))),
                        QUrl::fromLocalFile(home.file(QStringLiteral("gone.png"))),
                        QUrl::fromLocalFile(home.file(QStringLiteral("a.png"))),
                        QUrl::fromLocalFile(home.file(QStringLiteral("b.png")))});
    EXPECT_FALSE(f.editor.document());  // read off this thread: nothing yet
    ASSERT_TRUE(waitForImages(f.editor.imageLoader()));
    ASSERT_TRUE(f.editor.document());
    EXPECT_EQ(f.editor.document()->sourceURL, QUrl::fromLocalFile(home.file(QStringLiteral("a.png"))));
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("Opened a.png; 2 files couldn't be read (notes.png, gone.png)"));
    // The file after it was never read.
    EXPECT_EQ(f.editor.imageLoader().completed(), 3);
}

// An open that is still reading gives way to whatever comes after it: another file, a picture handed
// over, a paste.
TEST(EditorViewModelTest, TheNewestOpenWinsOverAFileStillReading) {
    TempHome home;
    const QString large = home.file(QStringLiteral("large.png"));
    QImage noise(3000, 2000, QImage::Format_RGB32);
    // Nearly every pixel differs from its neighbours, which leaves PNG little to compress.
    // Together with the 6 million pixels this makes the read long enough for another open to
    // arrive during it. The cast relies on Format_RGB32 using 32 bits per pixel.
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) line[x] = quint32(x * 2654435761u ^ y * 40503u);
    }
    ASSERT_TRUE(noise.save(large));
    const QString small = home.file(QStringLiteral("small.png"));
    ASSERT_TRUE(quadrants(30, 20).save(small));
    struct Case {
        const char* name;
        // Runs while the large file is still being read. It takes the whole fixture because the
        // paste row also has to fill the fake clipboard.
        std::function<void(EditorFixture&)> then;
        QString toast;
    };
    const Case cases[] =
        {
            {"another file", [&](EditorFixture& f) { f.editor.loadImage(QUrl::fromLocalFile(small)); },
             QStringLiteral("Opened small.png")},
            {"a saved capture, with its own message",
             [&](EditorFixture& f) {
        f.editor.loadImage(QUrl::fromLocalFile(small), QStringLiteral("captured and saved"));
             },
             QStringLiteral("captured and saved")},
            {"a picture handed over",
             [](EditorFixture& f) {
        // The toast is shown separately after the picture is handed over, so a late result of the
        // large file would overwrite it and be noticed.
        f.editor.loadImage(quadrants(30, 20), QStringLiteral("handed"), std::nullopt);
        f.editor.showToast(QStringLiteral("handed over"));
             },
             QStringLiteral("handed over")},
               {"a paste",
                [](EditorFixture& f) {
        f.clipboard.setImage(quadrants(30, 20));
        f.editor.pasteFromClipboard();
                },
                QStringLiteral("New image from the clipboard (30 × 20)")},
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f;
        // The spy is attached before the load begins, so the signal cannot be missed. Without the
        // wait for it, the second open could come before the first read had started.
        QSignalSpy started(&f.editor.imageLoader(), &ImageLoader::started);
        f.editor.loadImage(QUrl::fromLocalFile(large));
        ASSERT_TRUE(started.wait(20000));  // the large file is being read
        c.then(f);
        // A paste and a file load report progress through separate flags, so both must be down
        // before the document is final.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.editor.isPasting() && !f.editor.imageLoader().isLoading(); },
                                    hangFence(5000)));
        // Cancelling does not stop work that is already running. Waiting for it here gives a late
        // result the chance to replace the picture, which the checks below would then catch.
        ASSERT_TRUE(waitForBackgroundWork(f.editor));  // what the cancelled read still finishes is dropped
        ASSERT_TRUE(f.editor.document());
        EXPECT_EQ(f.editor.document()->currentImage.size(), QSize(30, 20));
        EXPECT_EQ(f.editor.toastMessage(), c.toast);
    }
}

TEST(EditorViewModelTest, PasteOpensWithoutSourceOrFolder) {
    EditorFixture f;
    f.editor.pasteFromClipboard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.editor.isPasting(); }, hangFence(20000)));
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("No image on the clipboard"));
    f.clipboard.setImage(quadrants(30, 20));
    f.editor.pasteFromClipboard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.editor.isPasting(); }, hangFence(20000)));
    ASSERT_TRUE(f.editor.document());
    // A pasted picture has no file behind it. That leaves no folder to suggest for the export and
    // nothing to save over, so the overwrite is refused at once.
    EXPECT_FALSE(f.editor.document()->sourceURL);
    EXPECT_FALSE(f.editor.preferredExportDirectoryURL());
    EXPECT_FALSE(f.editor.canSaveOverwriteOriginal());
    EXPECT_FALSE(f.editor.saveOverwriteOriginal());
}

TEST(EditorViewModelTest, AnnotationOnlyEditsRunNoRasterPass) {
    EditorFixture f;
    f.load();
    // No backdrop, no effects: the raster is the image itself and both buffers are one.
    EXPECT_EQ(f.editor.backdropBaseImage().cacheKey(), f.editor.document()->currentImage.cacheKey());
    EXPECT_EQ(f.editor.cachedCanvasPixelBuffer()->width(), f.editor.cachedBasePixelBuffer()->width());

    f.editor.updateBackdrop(true, [](BackdropConfig& b) { b.isEnabled = true; });
    const QImage raster = f.editor.backdropBaseImage();
    EXPECT_EQ(raster.width(), 200 + 2 * 64);
    FieldSpy spy(f.editor);
    const int version = f.editor.annotationRenderVersion();
    const AnnotationItem item = arrow();
    f.editor.addAnnotation(item, false);
    // This arrow is a new item whose id is not in the list. The version must therefore rise by the
    // one addition only, and no redraw may be asked for.
    f.editor.updateAnnotation(arrow({1, 1}, {9, 9}), true, false);  // not in the list: nothing
    EXPECT_EQ(f.editor.annotationRenderVersion(), version + 1);
    EXPECT_EQ(f.editor.backdropBaseImage().cacheKey(), raster.cacheKey());
    EXPECT_EQ(spy.count(Field::cachedCanvasPixelBuffer), 0);

    // Blur changes pixels of the picture and does not lie on top like an arrow, so it does need a
    // new raster and one notification.
    f.editor.addAnnotation(blur(), false);
    EXPECT_NE(f.editor.backdropBaseImage().cacheKey(), raster.cacheKey());
    EXPECT_EQ(spy.count(Field::cachedCanvasPixelBuffer), 1);
}

TEST(EditorViewModelTest, GeometryBaseIsFlattenedLazilyWithoutBackdrop) {
    EditorFixture f;
    f.load();
    f.editor.updateBackdrop(true, [](BackdropConfig& b) { b.isEnabled = true; });
    f.editor.setActiveTool(ActiveEditorTool::geometry(EditorTool::crop));
    // With no annotations there is nothing to flatten, so the geometry tools work on the
    // document's own bitmap even though a backdrop is on.
    EXPECT_EQ(f.editor.geometryBaseImage().cacheKey(), f.editor.document()->currentImage.cacheKey());
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::arrowLine));
    f.editor.addAnnotation(arrow(), false);
    f.editor.setActiveTool(ActiveEditorTool::geometry(EditorTool::rotate));
    // The size stays at 200 × 100 and not the 328 × 228 with the backdrop, while the new cache key
    // shows that the arrow was drawn into a copy.
    EXPECT_EQ(f.editor.geometryBaseImage().size(), QSize(200, 100));
    EXPECT_NE(f.editor.geometryBaseImage().cacheKey(), f.editor.document()->currentImage.cacheKey());
    EXPECT_EQ(f.editor.displayedImage().cacheKey(), f.editor.geometryBaseImage().cacheKey());
    // Comparing takes precedence over the active geometry tool: the original is shown although
    // rotate is still selected.
    f.editor.setIsComparingOriginal(true);
    EXPECT_EQ(f.editor.displayedImage().cacheKey(), f.editor.document()->originalImage.cacheKey());
}

TEST(EditorViewModelTest, ZoomCommandsFollowTheLadder) {
    struct Case {
        bool fitted;
        double scale;
        void (EditorViewModel::*command)();
        double expected;
    };
    // A step goes to the next rung from the scale in view: 0.42 goes up to 0.5 or down to 0.33. A
    // scale within a small tolerance of a rung counts as being on it, so 0.997 goes on to 1.25 but
    // 0.994 only to 1. Results stay between 0.1 and 6, also when the fitted scale lies outside
    // that range.
    const Case cases[] = {
        {true, 0.42, &EditorViewModel::zoomIn, 0.5},    {true, 0.42, &EditorViewModel::zoomOut, 0.33},
        {false, 0.997, &EditorViewModel::zoomIn, 1.25}, {false, 0.994, &EditorViewModel::zoomIn, 1},
        {false, 6, &EditorViewModel::zoomIn, 6},        {false, 0.1, &EditorViewModel::zoomOut, 0.1},
        {true, 8, &EditorViewModel::zoomIn, 6},         {true, 0.05, &EditorViewModel::zoomOut, 0.1},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        f.load();
        // In fit mode the command starts from the fitted scale, otherwise from the zoom scale, so
        // the row's value goes into the one that counts.
        f.editor.setIsFitToWindow(c.fitted);
        (c.fitted ? f.editor.setFittedScale(c.scale) : f.editor.setZoomScale(c.scale));
        (f.editor.*c.command)();
        EXPECT_FALSE(f.editor.isFitToWindow());
        EXPECT_EQ(f.editor.zoomScale(), c.expected) << c.scale;
    }
    EditorFixture f;
    f.editor.zoomIn();  // no document: nothing
    EXPECT_TRUE(f.editor.isFitToWindow());
    f.load();
    f.editor.setZoomScale(4);
    f.editor.setIsFitToWindow(false);
    f.editor.applySmoothZoom(2);
    // 4 × 2 = 8 is held at the upper limit of 6.
    EXPECT_EQ(f.editor.zoomScale(), 6);
    // A factor that is not a number or is zero is ignored; otherwise it would spoil the stored
    // scale for later zooms.
    f.editor.applySmoothZoom(std::nan(""));
    f.editor.applySmoothZoom(0);
    EXPECT_EQ(f.editor.zoomScale(), 6);
    f.editor.setZoomScale(2.5);
    // From any scale other than 1 the first toggle goes to actual size. From there it alternates
    // between fitting and actual size.
    f.editor.toggleActualSizeOrFit();
    EXPECT_EQ(f.editor.zoomScale(), 1);
    f.editor.toggleActualSizeOrFit();
    EXPECT_TRUE(f.editor.isFitToWindow());
    f.editor.toggleActualSizeOrFit();
    EXPECT_TRUE(f.editor.isActualSizeMode());
}

TEST(EditorViewModelTest, ToolSwitchCommitsClearsAndPreparesDrafts) {
    EditorFixture f;
    f.load(quadrants(300, 200));
    const AnnotationItem item = arrow();
    f.editor.addAnnotation(item, true);
    f.editor.beginNewText({5, 5});
    f.editor.setActiveTool(f.editor.activeTool());  // same tool: the edit stays open
    EXPECT_TRUE(f.editor.isEditingText());
    f.editor.setEditingTextDraft(QStringLiteral("hi"));
    // Leaving the text tool with an open edit commits the draft before the selection is cleared,
    // hence two annotations and none selected. Entering resize then fills its drafts from the
    // picture, width 300 and longest edge 300.
    f.editor.setActiveTool(ActiveEditorTool::geometry(EditorTool::resize));
    EXPECT_FALSE(f.editor.isEditingText());
    EXPECT_EQ(f.editor.annotations().size(), 2u);  // the draft became a text
    EXPECT_TRUE(f.editor.selectedAnnotationIDs().isEmpty());
    EXPECT_EQ(f.editor.resizeWidth(), 300);
    EXPECT_EQ(f.editor.resizeEdgePixels(), 300);

    f.editor.setRotateAngle(12);
    // Entering the rotate tool starts from angle 0, so the 12 set while another tool was active
    // does not carry over.
    f.editor.setSelectedTool(EditorTool::rotate);
    EXPECT_EQ(f.editor.rotateAngle(), 0);
    // An empty choice is ignored and the current tool stays.
    f.editor.setSelectedTool(std::nullopt);
    EXPECT_EQ(f.editor.selectedTool(), EditorTool::rotate);

    f.editor.setLineDashStyle(LineDashStyle::dashed);
    f.editor.activateLineMode();
    // Line mode removes the arrow head but keeps the chosen dashes, while arrow mode below goes
    // back to a solid stroke.
    EXPECT_EQ(f.editor.lineDashStyle(), LineDashStyle::dashed);
    EXPECT_EQ(f.editor.arrowHeadStyle(), ArrowHeadStyle::none);
    f.editor.activateArrowMode();
    EXPECT_EQ(f.editor.lineDashStyle(), LineDashStyle::solid);

    f.editor.setSelectedAnnotationIDs({item.id});
    // Switching to the select tool keeps the selection, unlike the switch to resize above.
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::select));
    EXPECT_EQ(f.editor.selectedAnnotationIDs(), QSet<QUuid>{item.id});
    const int version = f.editor.annotationRenderVersion();
    f.editor.activateSelectionTool();
    EXPECT_TRUE(f.editor.imageMarqueeActive());
    f.editor.activateSelectionTool();
    EXPECT_FALSE(f.editor.imageMarqueeActive());
    EXPECT_TRUE(f.editor.selectedAnnotationIDs().isEmpty());
    EXPECT_EQ(f.editor.annotationRenderVersion(), version + 3);  // two toggles and one deselection
}

TEST(EditorViewModelTest, MarqueeSelectionBecomesTheChatScopeOnlyForBlur) {
    EditorFixture f;
    f.load(quadrants(100, 50));
    f.editor.activateSelectionTool();
    f.editor.setImageSelection(QRectF(0, 0, 1, 1));
    // The marquee is stored as fractions of the canvas; without a backdrop the full range 0 to 1
    // is the 100 × 50 image.
    EXPECT_EQ(f.editor.selectionPixels(), QRect(0, 0, 100, 50));
    // Switching to blur hands the selected area over in pixels and ends the marquee, so the two
    // never hold it at once here. Any move on to the text tool drops the scope again.
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::blurErase));
    EXPECT_EQ(f.editor.chatSelectionPixels(), QRectF(0, 0, 100, 50));
    EXPECT_FALSE(f.editor.imageMarqueeActive());
    EXPECT_FALSE(f.editor.imageSelection());
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::text));
    EXPECT_FALSE(f.editor.chatSelectionPixels());
}

TEST(EditorViewModelTest, BackdropToolSwitchesTheBackdropOnOnce) {
    EditorFixture f;
    f.load();
    f.editor.activateBackdropTool();
    ASSERT_EQ(f.editor.document()->undoStack.size(), 1u);
    EXPECT_EQ(f.editor.document()->undoStack.back().label, QStringLiteral("Adjust Backdrop"));
    // Leaving the tool makes the second activation a real switch. The backdrop is already on by
    // then, so it must not add another undo step.
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::select));
    f.editor.activateBackdropTool();
    EXPECT_EQ(f.editor.document()->undoStack.size(), 1u);
}

TEST(EditorViewModelTest, SmartRulerPreviewGoesWithTheTool) {
    EditorFixture f;
    f.load();
    f.editor.activateRulerHorizontal();
    f.editor.updateHover(QPointF(10, 10), std::nullopt);
    ASSERT_TRUE(f.editor.hoverState().smartRulerPreview());
    // The picture is 200 × 100 in four colour quadrants. From (10, 10) the run of equal colour
    // goes from the left edge to the border at x = 100.
    EXPECT_EQ(f.editor.hoverState().smartRulerPreview()->horizontalSpan(), 100);
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::select));
    EXPECT_FALSE(f.editor.hoverState().smartRulerPreview());
}
