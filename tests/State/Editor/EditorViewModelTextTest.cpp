/*
 * Drives the text features of EditorViewModel: copying recognised text, finding text regions, and
 * covering them with blur or erase annotations. The tests script the recognizer's answer, start a
 * request that runs on a worker, and poll with waitFor until the editor's busy flag falls. Where
 * the state during a request matters, a gated recognizer holds the call until release(). Late
 * results reach the editor through the event loop, so a test that expects nothing to happen must
 * first let the workers finish and then process events. One test uses Tesseract on rendered text
 * instead of a scripted answer.
 */
#include "State/Editor/EditorViewModel.h"

#include "EditorTestSupport.h"
#include "Platform/Recognition/TesseractRecognizer.h"
#include "Platform/WorkerPool.h"
#include "support/TextFixtures.h"

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// The editor is built from the two fakes, so it is declared after them; members are destroyed in
// reverse order, which also makes the editor go first.
struct GatedEditor {
    FakeClipboard clipboard;
    GatedRecognizer recognizer;
    EditorViewModel editor{clipboard, recognizer};
    void load() { editor.loadImage(quadrants(200, 100), std::nullopt, std::nullopt); }
};

}  // namespace

TEST(EditorViewModelTextTest, RecognitionCopiesTheTextOnce) {
    GatedEditor g;
    g.recognizer.inner.setResult(FakeTextRecognizer::textOf({QStringLiteral("你好"), QStringLiteral("Hello")}));
    // Without a document the request ends at once with a message and never reaches the recognizer,
    // which is why the count further down is still 1.
    g.editor.performOCR();
    EXPECT_EQ(g.editor.toastMessage(), QStringLiteral("No image text in the selection"));  // no document
    g.load();
    g.editor.performOCR();
    EXPECT_TRUE(g.editor.isPerformingOCR());
    // Waits until the recognizer has really been entered, so the second request below meets a
    // running one and not one still queued.
    ASSERT_TRUE(waitFor([&] { return g.recognizer.calls() == 1; }));
    g.editor.performOCR();  // ignored while one runs
    g.recognizer.release();
    ASSERT_TRUE(waitFor([&] { return !g.editor.isPerformingOCR(); }));
    EXPECT_EQ(g.recognizer.calls(), 1);
    // One list entry holds both lines joined by a newline: the text is written in a single piece,
    // not line by line.
    EXPECT_EQ(g.clipboard.writtenTexts, QStringList{QStringLiteral("你好\nHello")});
    EXPECT_EQ(g.editor.toastMessage(), QStringLiteral("Text copied"));
}

TEST(EditorViewModelTextTest, UndoOrAMovedSelectionDropsARunningRecognition) {
    GatedEditor g;
    g.recognizer.inner.setResult(FakeTextRecognizer::textOf({QStringLiteral("late")}));
    g.load();
    // Gives undo() below a step to take back.
    g.editor.addAnnotation(arrow(), false);
    g.editor.performOCR();
    ASSERT_TRUE(waitFor([&] { return g.recognizer.calls() == 1; }));
    g.editor.undo();  // cancels without a message; a new request can start at once
    EXPECT_FALSE(g.editor.isPerformingOCR());
    g.editor.activateSelectionTool();
    // The selection is in fractions of the image: half of 200 by half of 100 is the 100 × 50
    // picture looked for at the end.
    g.editor.setImageSelection(QRectF(0, 0, 0.5, 0.5));
    g.editor.performOCR();
    EXPECT_TRUE(g.editor.isPerformingOCR());
    g.editor.setImageSelection(QRectF(0.5, 0.5, 0.5, 0.5));
    // A message from either dropped recognition would replace this marker, so finding it at the
    // end shows that both stayed silent.
    g.editor.showToast(QStringLiteral("marker"));
    g.recognizer.release();
    ASSERT_TRUE(waitFor([&] { return !g.editor.isPerformingOCR(); }));
    // The order matters: events processed before the workers are done could miss a result still on
    // its way, and the empty clipboard would then prove nothing.
    ASSERT_TRUE(WorkerPool::shared().waitForDone(20000));  // both recognitions returned
    QCoreApplication::processEvents();                     // and handed their late results back
    EXPECT_TRUE(g.clipboard.writtenTexts.isEmpty());
    EXPECT_EQ(g.editor.toastMessage(), QStringLiteral("marker"));
    // The second recognition read only the selected quarter of the image (detection reads it whole).
    const QList<QImage> read = g.recognizer.inner.images();
    EXPECT_TRUE(std::ranges::any_of(read, [](const QImage& image) { return image.size() == QSize(100, 50); }));
}

TEST(EditorViewModelTextTest, RecognitionOutcomesAreReported) {
    EditorFixture f;
    f.load();
    f.recognizer.setResult(RecognizedText{});
    f.editor.performOCR();
    ASSERT_TRUE(waitFor([&] { return !f.editor.isPerformingOCR(); }));
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("No text recognised in the image"));
    // The recognizer's own error text must reach the user, appended to the general message.
    f.recognizer.setResult(
        std::unexpected(TextRecognitionError{TextRecognitionError::Kind::failed, QStringLiteral("boom")}));
    f.editor.performOCR();
    ASSERT_TRUE(waitFor([&] { return !f.editor.isPerformingOCR(); }));
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("Text recognition failed: boom"));
    // A marquee lying wholly on the backdrop has no image under it.
    f.editor.updateBackdrop(false, [](BackdropConfig& b) { b.isEnabled = true; });
    f.editor.activateSelectionTool();
    f.editor.setImageSelection(QRectF(0, 0, 0.05, 0.05));
    f.editor.performOCR();
    // No wait is needed: with no image under the selection the request is turned down before it
    // starts.
    EXPECT_FALSE(f.editor.isPerformingOCR());
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("No image text in the selection"));
}

TEST(EditorViewModelTextTest, DetectionRunsOncePerImageAndFollowsIt) {
    GatedEditor g;
    g.recognizer.inner.setResult(FakeTextRecognizer::textOf({QStringLiteral("hello world"), QStringLiteral("second")}));
    g.load();
    const int version = g.editor.annotationRenderVersion();
    // Picking this tool is what starts detection; nothing else here asks for it.
    g.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::blurErase));
    EXPECT_TRUE(g.editor.isDetectingTextRegions());
    // A request for one area is refused while detection runs, not queued. Redacting all text
    // behaves differently and waits for the result.
    EXPECT_EQ(g.editor.redactText(QRectF(0, 0, 200, 100), false), 0);
    EXPECT_EQ(g.editor.toastMessage(), QStringLiteral("Still finding text, try again in a moment"));
    g.recognizer.release();
    ASSERT_TRUE(waitFor([&] { return !g.editor.isDetectingTextRegions(); }));
    EXPECT_EQ(g.editor.detectedTextLayout().lines.size(), 2u);
    // The version must have risen by at least two since before the tool was picked, so views
    // redraw for more than a single change.
    EXPECT_GT(g.editor.annotationRenderVersion(), version + 1);
    g.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::select));
    g.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::blurErase));
    EXPECT_EQ(g.recognizer.calls(), 1);  // same image: the layout is reused

    // The strip is only 10 high, so it meets "hello" and "world" but not "second" on the next
    // line. Words are counted, not lines.
    EXPECT_EQ(g.editor.redactText(QRectF(0, 0, 200, 10), false), 2);  // the two words of the first line
    EXPECT_EQ(g.editor.toastMessage(), QStringLiteral("Blur: 2 text areas in the selection covered"));
    EXPECT_EQ(g.editor.redactText(QRectF(0, 0, 200, 10), false), 0);  // already covered by this mode
    // Whether a word counts as covered depends on the mode, so the same strip yields two new areas
    // after the switch.
    g.editor.setBlurEraseMode(BlurEraseMode::erase);
    EXPECT_EQ(g.editor.redactText(QRectF(0, 0, 200, 10), false), 2);  // another mode covers again

    g.editor.flipHorizontal();  // another image: the layout goes, and detection starts again
    EXPECT_TRUE(g.editor.detectedTextLayout().isEmpty());
    // Both conditions are needed: the count shows that a new run was made for the flipped image,
    // the flag that its result has arrived.
    ASSERT_TRUE(waitFor([&] { return g.recognizer.calls() == 2 && !g.editor.isDetectingTextRegions(); }));
}

TEST(EditorViewModelTextTest, RedactAllWaitsForDetectionAndIsOneStep) {
    EditorFixture f;
    f.recognizer.setResult(
        FakeTextRecognizer::textOf({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    f.load();
    // Called straight after loading, with no layout yet. The call returns first and the
    // annotations appear once detection has delivered three lines of one word each.
    f.editor.redactAllDetectedText(std::nullopt);
    ASSERT_TRUE(waitFor([&] { return f.editor.annotations().size() == 3; }));
    EXPECT_EQ(f.editor.document()->undoStack.size(), 1u);
    EXPECT_EQ(f.editor.document()->undoStack.back().label, QStringLiteral("Blur All Text"));
    f.editor.redactAllDetectedText(std::nullopt);
    EXPECT_EQ(f.editor.toastMessage(), QStringLiteral("All text is already covered (Blur)"));
    // A single undo removes all three. It also shows that the second request left no empty step,
    // since undoing that one would have kept the annotations.
    f.editor.undo();
    EXPECT_TRUE(f.editor.annotations().empty());
}

TEST(EditorViewModelTextTest, BlurRegionsSkipSmallAndCoveredRectangles) {
    EditorFixture f;
    f.load();
    // The region the cases below are measured against: y from 0 to 10 over a width of 100.
    f.editor.addBlurEraseRegions({QRectF(0, 0, 100, 10)}, BlurEraseMode::blur, QStringLiteral("first"), false);
    struct Case {
        QRectF rect;
        bool added;
    };
    // Coverage is the share of the new rectangle that is already covered. Starting at y = 1 it
    // overlaps 9 of its 10 units, 90 %, and is skipped; at 1.1 it overlaps 8.9, 89 %, and is
    // added. The last case has negative sizes and normalises to x 50 to 100, y 5 to 10, inside the
    // first region.
    const Case cases[] = {
        {{0, 0, 1.5, 20}, false},     // too thin
        {{0, 1, 100, 10}, false},     // 90 % covered
        {{0, 1.1, 100, 10}, true},    // 89 %
        {{100, 10, -50, -5}, false},  // standardised, then wholly covered
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.editor.addBlurEraseRegions({c.rect}, BlurEraseMode::blur, QStringLiteral("x"), true),
                  c.added ? 1 : 0)
            << c.rect.y();
    }
    EXPECT_EQ(f.editor.annotations().size(), 2u);
    // The third case selected what it added, and the rejected fourth one leaves that selection
    // alone.
    EXPECT_EQ(f.editor.selectedAnnotationIDs(), QSet<QUuid>{f.editor.annotations().back().id});
    // Rectangles of one call are not compared with each other.
    EXPECT_EQ(f.editor.addBlurEraseRegions({QRectF(0, 50, 20, 20), QRectF(0, 50, 20, 20)}, BlurEraseMode::blur,
                                           QStringLiteral("twice"), false),
              2);
}

// The real recogniser on rendered text, end to end through the editor.
TEST(EditorViewModelTextTest, TesseractReadsRenderedChineseAndEnglish) {
    FakeClipboard clipboard;
    TesseractRecognizer recognizer;
    EditorViewModel editor(clipboard, recognizer);
    QImage image = TextFixtures::blank({360, 90}, Qt::white);
    TextFixtures::drawLines(image, {QStringLiteral("你好 Hello")}, {20, 20}, TextFixtures::font(36), 50, Qt::black);
    editor.loadImage(image, std::nullopt, std::nullopt);
    editor.performOCR();
    ASSERT_TRUE(waitFor([&] { return !editor.isPerformingOCR(); }, 120000));
    // Stops before the list is indexed; on failure the toast tells why nothing was copied.
    ASSERT_EQ(clipboard.writtenTexts.size(), 1) << editor.toastMessage().value_or(QString()).toStdString();
    // Looks for each word instead of comparing the whole text, so spacing chosen by the recogniser
    // does not matter.
    EXPECT_TRUE(clipboard.writtenTexts[0].contains(QStringLiteral("你好"))) << clipboard.writtenTexts[0].toStdString();
    EXPECT_TRUE(clipboard.writtenTexts[0].contains(QStringLiteral("Hello"))) << clipboard.writtenTexts[0].toStdString();
}

TEST(EditorViewModelTextTest, LoadingKeepsTheToolAndPreparesItsWork) {
    EditorFixture f;
    f.recognizer.setResult(FakeTextRecognizer::textOf({QStringLiteral("text")}));
    f.load();
    f.editor.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::blurErase));
    // The first detection has to end here, or the flag checked after the next load could still
    // belong to the old image.
    ASSERT_TRUE(waitFor([&] { return !f.editor.isDetectingTextRegions(); }));
    f.load(quadrants(50, 40));  // detection starts again for the new image
    EXPECT_TRUE(f.editor.isDetectingTextRegions());
    EXPECT_EQ(f.editor.activeTool(), ActiveEditorTool::annotation(AnnotationTool::blurErase));
    ASSERT_TRUE(waitFor([&] { return !f.editor.isDetectingTextRegions(); }));
    EXPECT_EQ(f.recognizer.images().last().size(), QSize(50, 40));

    f.editor.setActiveTool(ActiveEditorTool::geometry(EditorTool::straighten));
    f.load(quadrants(30, 20));  // a geometry tool stays and has its base at once
    EXPECT_EQ(f.editor.selectedTool(), EditorTool::straighten);
    // Read without waiting, because the tool must be usable as soon as the new image is in.
    EXPECT_EQ(f.editor.geometryBaseImage().size(), QSize(30, 20));
}
