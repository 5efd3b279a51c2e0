/*
 * Declares the editor's whole state, with most plain fields generated from three tables: a row
 * gives a Field enumerator, a getter and a setter, and rows outside the tool settings also give
 * their storage. A setter stores first and then emits changed() with the field's name, and a view
 * reads the new value back through the getter. The optional document is the source of the picture
 * and its annotations, while the rasters and pixel buffers beside it are derived and must be
 * refreshed when it changes. Undo steps are recorded before a change, since the snapshot takes the
 * present state.
 */
#pragma once

#include "Engine/Editor/AnnotationCompositor.h"
#include "Engine/CachedPixelBuffer.h"
#include "Engine/Editor/GeometryPreview.h"
#include "Models/Editor/ActiveEditorTool.h"
#include "Models/Editor/CropToolSettings.h"
#include "Models/Editor/RotateToolSettings.h"
#include "Models/Editor/StraightenToolSettings.h"
#include "Models/Editor/ResizeToolSettings.h"
#include "Models/Editor/ArrowToolSettings.h"
#include "Models/Editor/ShapeToolSettings.h"
#include "Models/Editor/TextToolSettings.h"
#include "Models/Editor/CounterToolSettings.h"
#include "Models/Editor/HighlighterToolSettings.h"
#include "Models/Editor/BlurEraseToolSettings.h"
#include "Models/Editor/MagnifierToolSettings.h"
#include "Models/Editor/RulerToolSettings.h"
#include "Models/Editor/AnnotationItem.h"
#include "Models/Editor/AnnotationStyles.h"
#include "Models/Editor/ColorFormat.h"
#include "Models/AspectPreset.h"
#include "Models/Recognition/DetectedTextLayout.h"
#include "Models/Editor/ImageDocument.h"
#include "Models/RGBAColor.h"
#include "Models/Editor/ResampleMethod.h"
#include "Models/Editor/ResizeMode.h"
#include "Platform/Desktop/TimerSource.h"
#include "State/FirstReadableFile.h"
#include "State/ImageLoader.h"
#include "State/Mode.h"
#include "State/OpenPanelRequest.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

// Declared by name only, which is enough for the pointers and references below; code that uses
// their members needs the full headers.
class ChatReview;
class Clipboard;
class HoverReadoutState;
class TextRecognizer;
// An enum class declared without its list is already usable in signatures. Its underlying type is
// int here, and the full definition has to agree with that.
enum class ExportFormat;
enum class FlipAxis;
enum class QuarterTurn;

// Tool settings a view writes one by one: each tool's are one value (the Models/*ToolSettings types),
// the zoom is one ZoomState; a setter notifies the one field it changed.
#define EDITOR_TOOL_SETTINGS(X)                                                                       \
    X(QRectF, cropRect, setCropRect, cropSettings, rect)                                              \
    X(AspectPreset, cropPreset, setCropPreset, cropSettings, preset)                                  \
    X(double, customRatioX, setCustomRatioX, cropSettings, customRatioX)                              \
    X(double, customRatioY, setCustomRatioY, cropSettings, customRatioY)                              \
    X(bool, cropCircular, setCropCircular, cropSettings, circular)                                    \
    X(RGBAColor, cropCircularBackground, setCropCircularBackground, cropSettings, circularBackground) \
    X(bool, cropShowThirdsGrid, setCropShowThirdsGrid, cropSettings, showThirdsGrid)                  \
    X(double, rotateAngle, setRotateAngle, rotateSettings, angle)                                     \
    X(bool, rotateKeepOriginalSize, setRotateKeepOriginalSize, rotateSettings, keepOriginalSize)      \
    X(RGBAColor, rotateBackground, setRotateBackground, rotateSettings, background)                   \
    X(double, straightenAngle, setStraightenAngle, straightenSettings, angle)                         \
    X(bool, straightenAutoCrop, setStraightenAutoCrop, straightenSettings, autoCrop)                  \
    X(RGBAColor, straightenBackground, setStraightenBackground, straightenSettings, background)       \
    X(bool, straightenShowGrid, setStraightenShowGrid, straightenSettings, showGrid)                  \
    X(ResizeMode, resizeMode, setResizeMode, resizeSettings, mode)                                    \
    X(int, resizeWidth, setResizeWidth, resizeSettings, width)                                        \
    X(int, resizeHeight, setResizeHeight, resizeSettings, height)                                     \
    X(double, resizePercent, setResizePercent, resizeSettings, percent)                               \
    X(int, resizeEdgePixels, setResizeEdgePixels, resizeSettings, edgePixels)                         \
    X(bool, resizePreserveAspect, setResizePreserveAspect, resizeSettings, preserveAspect)            \
    X(bool, resizeNoEnlargement, setResizeNoEnlargement, resizeSettings, noEnlargement)               \
    X(ResampleMethod, resizeMethod, setResizeMethod, resizeSettings, method)                          \
    X(ArrowBodyStyle, arrowBodyStyle, setArrowBodyStyle, arrowSettings, bodyStyle)                    \
    X(ArrowHeadStyle, arrowHeadStyle, setArrowHeadStyle, arrowSettings, headStyle)                    \
    X(LineDashStyle, lineDashStyle, setLineDashStyle, arrowSettings, dash)                            \
    X(ShapeKind, shapeKind, setShapeKind, shapeSettings, kind)                                        \
    X(double, shapeCornerRadius, setShapeCornerRadius, shapeSettings, cornerRadius)                   \
    X(RGBAColor, shapeFillColor, setShapeFillColor, shapeSettings, fillColor)                         \
    X(double, textFontSize, setTextFontSize, textSettings, fontSize)                                  \
    X(bool, textBold, setTextBold, textSettings, bold)                                                \
    X(RGBAColor, textColor, setTextColor, textSettings, color)                                        \
    X(RGBAColor, textBackgroundColor, setTextBackgroundColor, textSettings, backgroundColor)          \
    X(bool, textShowBackground, setTextShowBackground, textSettings, showBackground)                  \
    X(bool, textShowBorder, setTextShowBorder, textSettings, showBorder)                              \
    X(bool, textHasOutline, setTextHasOutline, textSettings, hasOutline)                              \
    X(CounterShape, counterShape, setCounterShape, counterSettings, shape)                            \
    X(double, counterRadius, setCounterRadius, counterSettings, radius)                               \
    X(RGBAColor, counterFillColor, setCounterFillColor, counterSettings, fillColor)                   \
    X(RGBAColor, counterTextColor, setCounterTextColor, counterSettings, textColor)                   \
    X(bool, counterShowBorder, setCounterShowBorder, counterSettings, showBorder)                     \
    X(RGBAColor, highlighterColor, setHighlighterColor, highlighterSettings, color)                   \
    X(double, highlighterWidth, setHighlighterWidth, highlighterSettings, width)                      \
    X(double, highlighterOpacity, setHighlighterOpacity, highlighterSettings, opacity)                \
    X(BlurEraseMode, blurEraseMode, setBlurEraseMode, blurEraseSettings, mode)                        \
    X(double, blurEraseStrength, setBlurEraseStrength, blurEraseSettings, strength)                   \
    X(BlurEraseDragScope, blurEraseDragScope, setBlurEraseDragScope, blurEraseSettings, dragScope)    \
    X(double, magnifierZoom, setMagnifierZoom, magnifierSettings, zoom)                               \
    X(double, magnifierRadius, setMagnifierRadius, magnifierSettings, radius)                         \
    X(bool, magnifierRoundedRect, setMagnifierRoundedRect, magnifierSettings, roundedRect)            \
    X(RGBAColor, magnifierBorderColor, setMagnifierBorderColor, magnifierSettings, borderColor)       \
    X(double, magnifierBorderWidth, setMagnifierBorderWidth, magnifierSettings, borderWidth)          \
    X(bool, magnifierHasShadow, setMagnifierHasShadow, magnifierSettings, hasShadow)                  \
    X(RulerSubMode, rulerSubMode, setRulerSubMode, rulerSettings, subMode)                            \
    X(RGBAColor, rulerColor, setRulerColor, rulerSettings, color)                                     \
    X(double, rulerSensitivity, setRulerSensitivity, rulerSettings, sensitivity)                      \
    X(RulerScaleFactor, rulerScaleFactor, setRulerScaleFactor, rulerSettings, scaleFactor)            \
    X(double, zoomScale, setZoomScale, zoom, scale)                                                   \
    X(bool, isFitToWindow, setIsFitToWindow, zoom, fitToWindow)                                       \
    X(double, fittedScale, setFittedScale, zoom, fittedScale)

// Fields a view writes directly; each notifies only when the stored value really changes.
#define EDITOR_VIEW_SETTINGS(X)                                                     \
    X(RGBAColor, strokeColor, setStrokeColor, (RGBAColor{0.96, 0.24, 0.24, 1}))     \
    X(double, strokeWidth, setStrokeWidth, 4)                                       \
    X(double, freehandOpacity, setFreehandOpacity, 1)                               \
    X(SpotlightShape, spotlightShape, setSpotlightShape, SpotlightShape::rectangle) \
    X(ColorFormat, colorFormat, setColorFormat, ColorFormat::hexHash)               \
    X(bool, isComparingOriginal, setIsComparingOriginal, false)                     \
    X(bool, spaceHandVisible, setSpaceHandVisible, false)                           \
    X(bool, imageMarqueeActive, setImageMarqueeActive, false)                       \
    X(std::optional<QRectF>, imageSelection, setImageSelection, std::nullopt)       \
    X(QPointF, editingTextOrigin, setEditingTextOrigin, QPointF())                  \
    X(QString, editingTextDraft, setEditingTextDraft, QString())

// Fields only the editor itself writes; read by the views.
#define EDITOR_OWN_FIELDS(X)                                                                          \
    X(std::optional<QUuid>, editingTextID, setEditingTextID, std::nullopt)                            \
    X(std::optional<double>, editingTextMaxWidth, setEditingTextMaxWidth, std::nullopt)               \
    X(std::optional<QPointF>, editingTextPointerTip, setEditingTextPointerTip, std::nullopt)          \
    X(std::optional<QString>, toastMessage, setToastMessage, std::nullopt)                            \
    X(std::optional<QUrl>, preferredExportDirectoryURL, setPreferredExportDirectoryURL, std::nullopt) \
    X(DetectedTextLayout, detectedTextLayout, setDetectedTextLayout, DetectedTextLayout())            \
    X(bool, isDetectingTextRegions, setIsDetectingTextRegions, false)                                 \
    X(std::optional<QRectF>, chatSelectionPixels, setChatSelectionPixels, std::nullopt)

// The image editor's one state object: the open document, the tools and their settings, the
// selection, zoom, text editing, text recognition, render caches and toasts. Every editor command is
// one of its operations, so the editor runs without a window. Main thread only.
class EditorViewModel final : public QObject, public Mode {
    Q_OBJECT

public:
// The unused parameters stay because each table passes the same number of arguments to whatever
// macro it is given.
#define EDITOR_FIELD_ENUM(type, name, setter, initial) name,
#define EDITOR_TOOL_FIELD_ENUM(type, name, setter, group, member) name,
    // What changed, for views that re-read one field.
    enum class Field {
        // Each generated name brings its own comma, so the handwritten ones can follow directly. A
        // new table row shifts the numbers after it, so only the names are stable.
        EDITOR_TOOL_SETTINGS(EDITOR_TOOL_FIELD_ENUM) EDITOR_VIEW_SETTINGS(EDITOR_FIELD_ENUM)
            EDITOR_OWN_FIELDS(EDITOR_FIELD_ENUM) document,
        currentTool,
        selectedAnnotationIDs,
        isEditingText,
        // Sent with each bump of the render counter, which refreshBackdropAndPixelEffects() makes
        // even when both rasters stay the same.
        annotationRenderVersion,
        backdropBaseImage,
        geometryBaseImage,
        // Sent on each refresh without comparing the buffers, unlike the two rasters, which are
        // announced only when their image key differs.
        cachedCanvasPixelBuffer,
        cachedBasePixelBuffer,
        ocrTask,
        chatReview
    };
#undef EDITOR_FIELD_ENUM
#undef EDITOR_TOOL_FIELD_ENUM

    // Clipboard and recognizer are kept as references, so both must outlive the editor. The
    // destructor waits for background work before it returns, and from then on the recognizer may
    // go.
    EditorViewModel(Clipboard& clipboard, TextRecognizer& recognizer, QObject* parent = nullptr);
    // Cancels recognition and text detection first, then blocks until this editor's background
    // work has ended, so destroying it can take a moment.
    ~EditorViewModel() override;

// For the row cropRect this gives cropRect(), which returns cropSettings_.rect, and a declaration
// of setCropRect(). The setter's body comes from the same row in the source file, so the two
// cannot drift apart.
#define EDITOR_TOOL_FIELD_ACCESS(type, name, setter, group, member) \
    const type& name() const { return group##_.member; }            \
    void setter(type value);
    // These rows carry no initial value; the settings structs supply their own.
    EDITOR_TOOL_SETTINGS(EDITOR_TOOL_FIELD_ACCESS)
#undef EDITOR_TOOL_FIELD_ACCESS
    const CropToolSettings& cropSettings() const { return cropSettings_; }
    // The group getters return the same storage as the single getters above. There is no
    // notification for a group, so a view that reads a whole one has to listen for each of its
    // fields.
    const RotateToolSettings& rotateSettings() const { return rotateSettings_; }
    const StraightenToolSettings& straightenSettings() const { return straightenSettings_; }
    const ResizeToolSettings& resizeSettings() const { return resizeSettings_; }
    const ArrowToolSettings& arrowSettings() const { return arrowSettings_; }
    const ShapeToolSettings& shapeSettings() const { return shapeSettings_; }
    const TextToolSettings& textSettings() const { return textSettings_; }
    const CounterToolSettings& counterSettings() const { return counterSettings_; }
    const HighlighterToolSettings& highlighterSettings() const { return highlighterSettings_; }
    const BlurEraseToolSettings& blurEraseSettings() const { return blurEraseSettings_; }
    const MagnifierToolSettings& magnifierSettings() const { return magnifierSettings_; }
    const RulerToolSettings& rulerSettings() const { return rulerSettings_; }

// These fields have a member of their own: strokeWidth() returns strokeWidth_. The getter gives a
// reference, so a caller that keeps it sees later values, not the one it read.
#define EDITOR_FIELD_ACCESS(type, name, setter, initial) \
    const type& name() const { return name##_; }         \
    void setter(type value);
    EDITOR_VIEW_SETTINGS(EDITOR_FIELD_ACCESS)
    EDITOR_OWN_FIELDS(EDITOR_FIELD_ACCESS)
#undef EDITOR_FIELD_ACCESS

    // Document and its forwarders.
    const std::optional<ImageDocument>& document() const { return document_; }
    // An empty list when nothing is open. The reference points into the document, so do not hold
    // it across a call that may replace or edit the document.
    const std::vector<AnnotationItem>& annotations() const;
    // A copy, and a default-made one without a document; changing it does not touch the document.
    BackdropConfig backdrop() const;
    // 0.55 when no document is open.
    double spotlightDimOpacity() const;
    // 1 when no document is open, otherwise the number stored in the document, so undo and a newly
    // opened picture bring their own.
    int nextCounterNumber() const;
    HoverReadoutState& hoverState() const { return *hoverState_; }
    // Only a difference from an earlier value has meaning: it tells that something was drawn
    // again, not what.
    int annotationRenderVersion() const { return annotationRenderVersion_; }
    // A newer message replaces the one on show at once; there is no queue.
    void showToast(const QString& message);
    // The timers that end toasts (tests drive their own).
    void setTimerSource(TimerSource& timers) { timers_ = &timers; }

    // Loading and history. A file is read through imageLoader() and opens once read; the newest open,
    // paste or hand-over wins over one still reading.
    // `openedMessage` replaces the message naming the opened file (a saved capture says so).
    void loadImage(const QUrl& url, const std::optional<QString>& openedMessage = std::nullopt);
    // Takes effect before it returns, unlike opening by URL. It closes any text edit, drops the
    // selection, returns to fit-to-window and starts a new document with the normalized picture.
    void loadImage(const QImage& image, const std::optional<QString>& name,
                   const std::optional<QUrl>& preferredExportDirectory);
    void pasteFromClipboard();
    // True while a paste waits for the clipboard or decodes what it brought.
    bool isPasting() const { return pastes_ > 0; }
    // The same object pictureLoader() hands to the main window through the Mode interface.
    ImageLoader& imageLoader() { return *loader_; }
    ImageLoader* pictureLoader() override { return loader_; }
    // The open panel's answer, or none when it was cancelled.
    void openImage(const std::optional<QUrl>& chosen);
    // Runs a modal open panel; the chosen files, none when cancelled.
    std::function<QList<QUrl>(const OpenPanelRequest&)> runOpenPanel;
    // Runs a modal save panel for a picture of this name and format; the chosen file, none when
    // cancelled.
    std::function<std::optional<QString>(const QString& name, ExportFormat format)> runSavePanel;
    // Call it after the current image was replaced by other means than loadImage, undo, redo or
    // revert, which call it themselves. It closes a review, clears the marquee, stops recognition
    // and resets the rotate, straighten, crop and resize drafts.
    void syncStateFromCurrentImage();
    // Takes the snapshot and notifies the document once; the change that follows needs its own
    // notification. Without a document it does nothing.
    void recordUndoBeforeMutation(const QString& label);
    bool canUndo() const override;
    // Ends an open text edit by committing it before stepping. Selected annotations that still
    // exist afterwards stay selected.
    void undo() override;
    bool canRedo() const override;
    void redo() override;
    // Does nothing when the document reports no changes. Unlike undo, it clears the whole
    // annotation selection.
    void revertToOriginal();

    // Render caches.
    const QImage& backdropBaseImage() const { return backdropBaseImage_; }
    // May be null: each sync empties it, and it is filled again only when a geometry tool needs
    // it. displayedImage() has the fallback for that case.
    const QImage& geometryBaseImage() const { return geometryBaseImage_; }
    // None without a document. With no backdrop and no pixel effects it is a copy of the base
    // buffer, so both readouts see the same pixels.
    const std::optional<CachedPixelBuffer>& cachedCanvasPixelBuffer() const { return cachedCanvasPixelBuffer_; }
    const std::optional<CachedPixelBuffer>& cachedBasePixelBuffer() const { return cachedBasePixelBuffer_; }
    // Call it after a change to the backdrop or to a pixel effect. When the current image itself
    // changed, the base buffer has to be rebuilt first, which syncStateFromCurrentImage() takes
    // care of.
    void refreshBackdropAndPixelEffects();
    // Null only without a document or when the document's own picture is null; a raster not yet
    // rendered falls back to the current image. QImage shares its pixels, so returning it by value
    // is cheap.
    QImage displayedImage() const;

    // As a mode of the main window.
    void paste() override { pasteFromClipboard(); }
    // An open document is enough, even with no edits made.
    bool hasOutput() const override { return document_.has_value(); }
    void copyOutput() override { copyToClipboard(); }
    std::optional<OutputRender> outputRender() override;
    OutputJob& outputJob() override { return outputJob_; }
    std::optional<QImage> renderOutputForClose() override { return renderExportImage(true); }
    bool prepareExport() override { return allowChatReviewOutput(); }
    ExportSheetRequest exportRequest() override;
    QString defaultExportDirectory() const override;
    bool saveOverwriteOriginal() override;
    bool canZoom() const override { return document_.has_value(); }
    ZoomState zoomState() const override { return zoom_; }
    std::optional<QSize> dimensions() const override;
    void openFiles() override;
    void addImages(const QList<QUrl>& urls) override;
    // Defined in EditorKeyHandler.cpp, next to the key order it hands over to. True means the
    // press was used and should go no further.
    bool handleKey(const ShortcutKeyPress& key, const ModeKeyContext& context) override;

    // Chat screenshot privacy review: open while chatReview() is set.
    ChatReview* chatReview() const { return chatReview_; }
    void startChatReview(bool wholeImage);
    void finishChatReview(bool apply);
    // True when no review is open afterwards; asks before discarding a review's manual edits.
    bool leaveChatReviewIfAllowed();
    // Asks whether a review's manual edits may be discarded (true: discard). The window installs the
    // alert; without one, edits are kept.
    std::function<bool()> confirmDiscardChatEdits = [] { return false; };

    // Output.
    bool allowChatReviewOutput();
    std::optional<QImage> renderExportImage(bool fullCanvas);
    // The same as it is now, to be drawn on a worker.
    std::optional<OutputRender> outputRender(bool fullCanvas);
    QSize exportDimensions() const;
    void copyToClipboard();
    bool canSaveOverwriteOriginal() const;
    // True while an overwrite save encodes and writes in the background.
    bool isSavingOverwrite() const { return overwriteSaves_ > 0; }

    // Marquee and canvas geometry.
    AnnotationCompositor::CanvasLayout currentCanvasLayout() const;
    // The geometry stage's preview of a picture of `baseSize` pixels: the pending turn of the
    // rotate or straighten tool, none while comparing or for the other tools.
    GeometryPreview::Metrics geometryPreviewMetrics(QSizeF baseSize) const;
    // In whole pixels of the canvas, backdrop included, and not of the bare picture. None while
    // the marquee is off, even if a selection is stored.
    std::optional<QRect> selectionPixels() const;

    // Tools.
    const ActiveEditorTool& activeTool() const { return currentTool_; }
    void setActiveTool(const ActiveEditorTool& tool);
    // Read from the same value as activeTool(), so the two cannot disagree. None while an
    // annotation tool is active.
    std::optional<EditorTool> selectedTool() const { return currentTool_.geometryTool(); }
    void setSelectedTool(std::optional<EditorTool> tool);
    void activateSelectionTool();
    void activateArrowMode();
    void activateLineMode();
    void activateRulerManual();
    void activateRulerHorizontal();
    void activateRulerVertical();
    void activateBackdropTool();

    // In-place text editing.
    bool isEditingText() const { return isEditingText_; }
    void beginNewText(QPointF origin);
    // The item is a copy from the caller, as singleSelectedAnnotation() returns one, so it does
    // not have to live inside the document.
    void beginEditingExistingText(const AnnotationItem& item);
    // Undo, redo and revert run this first, before they look at the document, so that an open
    // draft is settled against the document it was typed for.
    void commitTextEditingIfNeeded();
    // Run whenever the document is replaced and on Escape. Unlike a commit, it is the way out when
    // the edit's annotation may no longer belong to the open document.
    void cancelTextEditing();

    // Annotation editing.
    const QSet<QUuid>& selectedAnnotationIDs() const { return selectedAnnotationIDs_; }
    void setSelectedAnnotationIDs(const QSet<QUuid>& ids);
    // Returned by value, so changing the result leaves the document as it was; pass it to
    // updateAnnotation() to store it.
    std::optional<AnnotationItem> singleSelectedAnnotation() const;
    void addAnnotation(const AnnotationItem& item, bool selectAfter);
    void updateAnnotation(const AnnotationItem& item, bool recordUndo, bool deferPixelEffectRefresh);
    void updateSelectedAnnotation(bool recordUndo, const std::function<void(AnnotationItem&)>& mutate);
    void deleteSelectedAnnotations();
    void duplicateSelectedAnnotations();
    void clearAllAnnotations();
    void clearAllRulers();
    void bringSelectedToFront();
    void sendSelectedToBack();
    void bringSelectedForward();
    void sendSelectedBackward();

    // Tool defaults, counters, spotlight dimming.
    std::optional<AnnotationItem> defaultParameters(AnnotationTool tool) const;
    void syncToolDefaults(const AnnotationItem& item);
    void updateSelectionOrToolDefaults(AnnotationTool tool, const std::function<void(AnnotationItem&)>& mutate);
    void setNextCounterNumber(qint64 number);
    void setSpotlightDimOpacity(double value);

    // Backdrop.
    void updateBackdrop(bool recordUndo, const std::function<void(BackdropConfig&)>& mutate);
    // The picture the backdrop panel chose (none: the panel was cancelled).
    void pickBackdropImage(const std::optional<QUrl>& chosen);
    void randomizeBackdropGradient();

    // Crop.
    std::optional<double> activeCropAspectRatio() const;
    QRect cropPixelRect() const;
    void selectCropPreset(AspectPreset preset);
    void applyAspectRatioToCropRect();
    void swapCustomRatio();
    void setCropPixelValues(int x, int y, int w, int h);
    void autoTrimSelection();
    void applyCrop();
    // Run by each sync, so a crop rectangle drawn on one picture is not carried over to the next.
    void resetCropDraft();
    std::optional<QImage> renderCroppedImage();
    // Crops into a PNG file the save panel names, leaving the document as it is.
    void cropAndSaveDirectly();

    // Flip, rotate, straighten, resize.
    void flipHorizontal();
    void flipVertical();
    void rotateLeft90();
    void rotateRight90();
    void rotate180();
    void applyFreeRotate();
    void resetRotateDraft();
    void applyStraightenFromLine(QPointF start, QPointF end);
    void applyStraighten();
    void resetStraightenDraft();
    void updateResizeWidth(int width);
    void updateResizeHeight(int height);
    void swapResizeDimensions();
    void applyQuickResizePercent(double percent);
    void applyQuickResizeLongEdge(int edge);
    QSize resolvedResizeDimensions() const;
    void applyResize();
    // Run by each sync, after undo and redo as well, so the resize draft starts from the picture
    // now shown.
    void syncResizeFromCurrentImage();

    // Text recognition and redaction.
    bool isPerformingOCR() const { return ocrStop_.has_value(); }
    // Recognition counts as running for as long as its stop source is set. Each sync cancels it,
    // because its text would belong to a picture no longer current.
    void performOCR();
    void copyRecognizedText(const QString& text);
    std::optional<QImage> baseImageForOCR() const;
    // A sync calls this only for the blur tool or an active marquee; with other tools a changed
    // picture does not start detection by itself.
    void ensureTextRegionsDetectedIfNeeded();
    int redactText(const QRectF& rect, bool preferWholeLine);
    void redactAllDetectedText(std::optional<BlurEraseMode> modeOverride);
    int addBlurEraseRegions(const std::vector<QRectF>& rects, std::optional<BlurEraseMode> modeOverride,
                            const QString& label, bool selectAfter);

    // Magnifier links.
    std::optional<AnnotationItem> linkedMagnifier(const QUuid& id) const;
    void connectMagnifiers(const QUuid& from, const QUuid& to);
    void disconnectMagnifier(const QUuid& id);

    // Hover readouts.
    void updateHover(std::optional<QPointF> canvasPoint, std::optional<QPointF> viewPoint);
    void refreshLoupeIfHovering();
    void refreshSmartRulerPreviewIfHovering();
    void copyHoveredColorToClipboard();
    void commitSmartRulerPreview();

signals:
    // Carries the field's name and no value, so a slot reads the getter. The new value is already
    // stored by then, and a slot may compare it with what it last drew.
    void changed(EditorViewModel::Field field);

protected:
    void setZoomState(const ZoomState& zoom) override;

private:
    // Members are destroyed in reverse order, so being first it is the last of them to go.
    OutputJob outputJob_;
    // Ends a read or paste still running: something newer opens.
    void openFirstReadable(const QList<QUrl>& urls, const std::optional<QString>& openedMessage);
    // Each new open has to call this before it replaces the document, or an older read could
    // finish later and win.
    void stopOpening();
    void openFile(const QUrl& url, const QImage& image);
    // With the message, and after it what `failures` names.
    void openPasted(const QImage& image, const QString& failures);
    // Sends without comparing. The generated setters compare first; a caller that uses this
    // directly decides for itself whether anything changed.
    void notify(Field field) { emit changed(field); }
    // An in-place change of the document: one notification for the whole change.
    void documentChanged() { notify(Field::document); }
    // Swaps the document and notifies, nothing more. Selection, zoom and caches still describe the
    // old picture until runOpeningResets() has run.
    void replaceDocument(ImageDocument document);
    void runOpeningResets();
    // `step` is ImageDocument::undo or ImageDocument::redo, so both directions share one order of
    // commit, step and refresh. The toast key is looked up for translation before it is shown.
    void stepHistory(bool (ImageDocument::*step)(), const QString& toastKey);
    void keepOnlyExistingSelection();
    void replaceSelection(const QSet<QUuid>& ids);  // notifies even when equal
    void bumpRenderVersion();
    // Only marks the raster as stale. The drawing waits for the next
    // ensureGeometryBaseCacheFresh(), so several marks in a row cost one render.
    void setGeometryCacheDirty() { geometryCacheDirty_ = true; }
    void finishAnnotationChange(bool rebuildPixelEffects);
    // Copies the current image's pixels again. It does not touch the canvas buffer, which needs
    // refreshBackdropAndPixelEffects() afterwards.
    void rebuildBasePixelCache();
    // Cheap to call again: it returns at once when the raster is fresh and not null. With no
    // annotations the current image serves as the raster without a render.
    void ensureGeometryBaseCacheFresh();
    std::optional<QImage> flattenedBaseForGeometry();
    // Both raster setters compare image keys and not pixels, which is why they are written by hand
    // and not generated.
    void setBackdropBaseImage(const QImage& image);
    void setGeometryBaseImage(const QImage& image);
    // Replaces the current image by a transform of the flattened base as one undo step.
    void applyGeometry(const QString& label, const std::function<std::optional<QImage>(const QImage&)>& transform,
                       const std::function<QString(const QImage&)>& toast);
    void onActiveToolChanged();
    void closeChatReview();
    bool startActivation();
    // Turns an id into a position in annotations(), or -1. Check for -1 before using it as an
    // index.
    int indexOf(const QUuid& id) const;
    void moveSelectedLayer(const QString& label, bool towardsTop, bool allTheWay);
    void cancelOCR();
    void invalidateTextDetectionIfBaseImageChanged();
    void cancelTextDetection();
    void applyRedactAllLines(BlurEraseMode mode, const QString& verb);
    const std::optional<CachedPixelBuffer>& hoverBuffer() const;
    std::optional<SmartRulerMeasurement> smartRulerAt(QPointF canvasPoint) const;
    // The pixel of the sampled buffer under a hovered canvas point.
    QPointF samplingPoint(QPointF canvasPoint) const;
    bool writeText(const QString& text);

    // The tables build these names by adding an underscore to the group column, so cropSettings
    // has to be stored as cropSettings_. Renaming one side alone breaks the generated accessors.
    CropToolSettings cropSettings_;
    RotateToolSettings rotateSettings_;
    StraightenToolSettings straightenSettings_;
    ResizeToolSettings resizeSettings_;
    ArrowToolSettings arrowSettings_;
    ShapeToolSettings shapeSettings_;
    TextToolSettings textSettings_;
    CounterToolSettings counterSettings_;
    HighlighterToolSettings highlighterSettings_;
    BlurEraseToolSettings blurEraseSettings_;
    MagnifierToolSettings magnifierSettings_;
    RulerToolSettings rulerSettings_;
    // Also a group of the tool table: zoomScale, isFitToWindow and fittedScale are its parts,
    // while zoomState() returns it whole.
    ZoomState zoom_;
// The value is pasted after the equals sign. One with commas needs parentheses in its row, as
// strokeColor has, because braces do not hold a macro argument together.
#define EDITOR_FIELD_STORAGE(type, name, setter, initial) type name##_ = initial;
    EDITOR_VIEW_SETTINGS(EDITOR_FIELD_STORAGE)
    EDITOR_OWN_FIELDS(EDITOR_FIELD_STORAGE)
#undef EDITOR_FIELD_STORAGE

    Clipboard& clipboard_;
    // Read from background work too, so that work has to end before this reference may become
    // invalid.
    TextRecognizer& recognizer_;
    // A pointer, so setTimerSource() can swap it. It is not owned and must stay alive for as long
    // as toasts are shown.
    TimerSource* timers_ = &TimerSource::system();
    // No value means nothing is open; the shown commands and forwarders test for that before
    // reading it.
    std::optional<ImageDocument> document_;
    HoverReadoutState* hoverState_;  // child of this object
    ActiveEditorTool currentTool_ = ActiveEditorTool::annotation(AnnotationTool::select);
    // Ids and not positions, so reordering the annotations keeps the selection. After undo or
    // redo, ids that are gone have to be filtered out.
    QSet<QUuid> selectedAnnotationIDs_;
    bool isEditingText_ = false;
    int annotationRenderVersion_ = 0;
    // The current image itself when there is neither backdrop nor pixel effect, otherwise the
    // composited result; null without a document.
    QImage backdropBaseImage_;
    QImage geometryBaseImage_;
    // Starts true so that the first use renders. A sync sets it again and also empties the raster.
    bool geometryCacheDirty_ = true;
    std::optional<CachedPixelBuffer> cachedCanvasPixelBuffer_;
    // Pixels of the current image without backdrop or effects; none without a document.
    std::optional<CachedPixelBuffer> cachedBasePixelBuffer_;
    // Running work: a stop source per task; a task that finds its source replaced drops its result.
    std::optional<std::stop_source> ocrStop_;
    // A count and not a flag: with two saves running, isSavingOverwrite() stays true until both
    // have ended.
    int overwriteSaves_ = 0;
    int pastes_ = 0;  // the newest paste's number while it runs
    int lastPaste_ = 0;
    // Declared before opening_, which is built from *loader_. Members are initialized in
    // declaration order, so swapping the two would hand over an unset pointer.
    ImageLoader* loader_;  // child of this object
    FirstReadableFile opening_;
    std::optional<qint64> textDetectionImageKey_;
    std::optional<std::stop_source> textDetectionStop_;
    std::vector<std::function<void()>> afterDetection_;
    // Null is the only sign that no review is open, so it has to be reset when one closes.
    ChatReview* chatReview_ = nullptr;  // child of this object
};
