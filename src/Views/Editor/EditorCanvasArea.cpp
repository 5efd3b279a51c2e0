/*
 * Hosts the image stage and decides what lies on it: the annotation canvas, or a geometry preview
 * with an optional tool overlay. Almost any view model change or resize leads to refresh, which
 * shows the drop zone when there is no image and otherwise sizes the stage, builds or removes the
 * overlays and places them on the card. The card can also move or resize without a refresh, so an
 * event filter repeats the placement. Pointer moves over the geometry stage pass through the same
 * filter and become hover positions in canvas coordinates.
 */
#include "Views/Editor/EditorCanvasArea.h"

#include "Models/CanvasGeometry.h"
#include "Models/L10n.h"
#include "State/Editor/EditorViewModel.h"
#include "State/Editor/HoverReadoutState.h"
#include "Views/Common/PaintedLayer.h"
#include "Views/Common/CheckerboardBackground.h"
#include "Views/Common/DropHighlightView.h"
#include "Views/Common/EmptyDropZoneView.h"
#include "Views/Common/ImageFilePanels.h"
#include "Views/Common/ImageMarqueeOverlayView.h"
#include "Views/Common/StudioCanvasShadowBackdrop.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/StudioZoomPanCanvas.h"
#include "Views/Common/ToastBannerView.h"
#include "Views/Editor/AnnotationCanvasOverlayView.h"
#include "Views/Editor/ChatReviewOverlay.h"
#include "Views/Editor/EditorGeometryPreview.h"
#include "Views/Common/RoundedFill.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Passed to both the fitted size and the fitted scale, which must use the same padding to agree.
constexpr double fitPadding = 36;
constexpr double shadowRadius = 14;

QString compareBadgeText() { return L10n::text(QStringLiteral("正在对比原图")); }

// Used for measuring the badge as well as painting it; a different font in either place would make
// the text miss its capsule.
QFont compareBadgeFont() {
    QFont font;
    font.setPointSizeF(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

EditorCanvasArea::EditorCanvasArea(EditorViewModel& vm, QWidget* parent)
    : QWidget(parent),
      vm_(&vm),
      emptyZone_(new EmptyDropZoneView(
          QStringLiteral("photo.on.rectangle.angled"), L10n::text(QStringLiteral("拖放图片到此处开始编辑")),
          L10n::text(QStringLiteral("支持 PNG、JPEG、WebP、AVIF、HEIC、TIFF 等格式")) + u'\n' +
              L10n::text(QStringLiteral("右侧提供裁剪/反转/旋转/水平放置/调整大小，上方提供 Vorlix 标注工具")),
          L10n::text(QStringLiteral("打开图片")), L10n::text(QStringLiteral("从剪贴板粘贴")),
          [this] {
    const QStringList chosen = ImageFilePanels::openImagePanel(false, L10n::text(QStringLiteral("打开图片")), this);
    // A cancelled panel returns an empty list, which is passed on as no URL.
    if (vm_) vm_->openImage(chosen.isEmpty() ? std::nullopt : std::optional(QUrl::fromLocalFile(chosen.first())));
          },
          [this] {
    if (vm_) vm_->pasteFromClipboard();
      },
                 this)),
stage_(new StudioZoomPanCanvas(this)), shadow_(new StudioCanvasShadowBackdrop(shadowRadius, stage_)),
card_(new QWidget), checkerboard_(new CheckerboardBackground(10, card_)),
stack_(new AnnotationCanvasOverlayView(vm, card_)), preview_(new EditorGeometryPreview(card_)),
badge_(new PaintedLayer(
    [](QPainter& painter, QWidget& layer, const QRect&) {
    RoundedFill::capsule(painter, QRectF(layer.rect()), StudioTheme::withOpacity(StudioTheme::accent(&layer), 0.9));
    painter.setPen(Qt::white);
    painter.setFont(compareBadgeFont());
    painter.drawText(layer.rect(), Qt::AlignCenter, compareBadgeText());
    },
    this)),
dropHighlight_(new DropHighlightView(this)) {
    card_->setObjectName(QStringLiteral("editorCard"));
    // The checkerboard covers the whole card, so a repaint on the card never reaches the shadow
    // beneath it (whose blur over the whole card would cost more than the canvas itself).
    card_->setAttribute(Qt::WA_OpaquePaintEvent);
    checkerboard_->setAttribute(Qt::WA_OpaquePaintEvent);
    stage_->setContent(card_);
    shadow_->lower();
    // The card is watched for moves and resizes, the preview for pointer hover; eventFilter tells
    // them apart by the watched object.
    card_->installEventFilter(this);
    preview_->installEventFilter(this);
    stage_->onHandChanged = [this](bool hand) {
        if (vm_) vm_->setSpaceHandVisible(hand);
    };
    stage_->onPinchZoom = [this](double factor, bool) {
        if (vm_) vm_->applySmoothZoom(factor);
    };
    badge_->hide();
    // A toast change only syncs the banner, which spares the stage a full refresh.
    connect(&vm, &EditorViewModel::changed, this, [this](EditorViewModel::Field field) {
        if (field == EditorViewModel::Field::toastMessage) return refreshToast();
        refresh();
    });
    refresh();
}

void EditorCanvasArea::setGeometryOverlayFactory(GeometryOverlayFactory factory) {
    geometryOverlayFactory_ = std::move(factory);
    // Forgetting the tool makes refreshGeometryOverlay see a change, so an active geometry tool
    // gets its overlay from the new factory.
    geometryOverlayTool_.reset();
    if (geometryOverlay_) geometryOverlay_->deleteLater();
    refresh();
}

bool EditorCanvasArea::isDropTargeted() const { return dropHighlight_->isTargeted(); }

// Chooses between the annotation canvas and the geometry preview. Comparing with the original
// always counts as the preview, whichever tool is active.
bool EditorCanvasArea::isAnnotationStage() const {
    return vm_ && !vm_->isComparingOriginal() && vm_->activeTool().annotationTool().has_value();
}

// The size the card stands for at a zoom of 1. It uses vm_ unchecked, so callers must have tested
// it, as refresh and eventFilter do.
QSizeF EditorCanvasArea::baseSize() const {
    if (isAnnotationStage()) return vm_->currentCanvasLayout().canvasSize;
    return vm_->geometryPreviewMetrics(QSizeF(vm_->displayedImage().size())).canvas;
}

void EditorCanvasArea::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), StudioTheme::canvasBackground(this));
}

void EditorCanvasArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

void EditorCanvasArea::refresh() {
    if (!vm_) return;
    const bool hasImage = vm_->document().has_value() && !vm_->displayedImage().isNull();
    emptyZone_->setVisible(!hasImage);
    stage_->setVisible(hasImage);
    if (!hasImage) {
        const QSize hint = emptyZone_->sizeHint();
        // The zone keeps its preferred width until the area is narrower: a hint of 400 in a width
        // of 1000 starts at x 300, and in a width of 300 it is cut to 300 and starts at 0.
        const int w = std::min(hint.width(), width());
        emptyZone_->setGeometry((width() - w) / 2, (height() - hint.height()) / 2, w, hint.height());
        // The early return skips refreshStage, which would otherwise remove the marquee and the
        // chat overlay, so they are dropped here.
        badge_->hide();
        if (marquee_) marquee_->deleteLater();
        if (chatOverlay_) chatOverlay_->deleteLater();
        return;
    }
    stage_->setGeometry(rect());
    refreshStage();
    const QFontMetrics metrics(compareBadgeFont());
    // The additions leave 12 points at each side of the text and 5 above and below it.
    const QSize badgeSize(metrics.horizontalAdvance(compareBadgeText()) + 24, metrics.height() + 10);
    badge_->setGeometry((width() - badgeSize.width()) / 2, 14, badgeSize.width(), badgeSize.height());
    badge_->setVisible(vm_->isComparingOriginal());
    // The order of these raises sets the stacking: the badge, then the drop highlight, then the
    // toast on top.
    badge_->raise();
    dropHighlight_->setGeometry(rect());
    dropHighlight_->raise();
    if (toast_) toast_->raise();
}

void EditorCanvasArea::refreshStage() {
    EditorViewModel& vm = *vm_;
    const QSizeF base = baseSize();
    const QSizeF viewport(size());
    const QSizeF fitted = CanvasGeometry::fittedSize(base, viewport, fitPadding);
    // The scale is written back below only if it differs by more than 0.002: from 0.500, a value
    // of 0.501 is ignored and 0.503 is stored.
    const double fittedScale = CanvasGeometry::fittedScale(base, viewport, fitPadding);
    // Only the page on screen: one leaving the window must not fight the new one over the value.
    if (isVisible() && std::abs(fittedScale - vm.fittedScale()) > 0.002) vm.setFittedScale(fittedScale);
    // Outside fit mode the zoom applies to the base size: 1000 by 600 at 0.5 is displayed as 500
    // by 300.
    const QSizeF display = vm.isFitToWindow() ? fitted : base * vm.zoomScale();

    StudioZoomPanCanvas::Configuration c;
    c.displaySize = display;
    c.isFitToWindow = vm.isFitToWindow();
    c.isEnabled = true;
    c.allowDirectLeftDragPan = false;
    c.allowSpacebarPan = true;
    c.isTextInputActive = vm.isEditingText();
    c.edgePadding = 24;
    // Taken from the original image, not the current one, so edits leave the token alone while
    // opening another image changes it, even one of the same size.
    c.resetToken = vm.document() ? quint64(vm.document()->originalImage.cacheKey()) : 0;
    // Configuring repaints the whole stage: only a real change may, never an annotation edit.
    const auto same = [](const StudioZoomPanCanvas::Configuration& a, const StudioZoomPanCanvas::Configuration& b) {
        // Each field assigned above is compared here. A field added to one and not the other could
        // change without reaching the stage.
        return a.displaySize == b.displaySize && a.isFitToWindow == b.isFitToWindow && a.isEnabled == b.isEnabled &&
               a.allowDirectLeftDragPan == b.allowDirectLeftDragPan && a.allowSpacebarPan == b.allowSpacebarPan &&
               a.isTextInputActive == b.isTextInputActive && a.edgePadding == b.edgePadding &&
               a.resetToken == b.resetToken;
    };
    // The viewport is compared too, because a fixed zoom keeps the same display size when the
    // window is resized.
    if (!stageConfiguration_ || !same(*stageConfiguration_, c) || stageViewport_ != size()) {
        stageConfiguration_ = c;
        stageViewport_ = size();
        stage_->configure(c);
    }

    const bool annotationStage = isAnnotationStage();
    stack_->setVisible(annotationStage);
    preview_->setVisible(!annotationStage);
    if (!annotationStage) {
        const QImage image = vm.displayedImage();
        preview_->setPreview(image, vm.geometryPreviewMetrics(QSizeF(image.size())));
    }
    // The marquee or an open chat review takes the pointer instead of the canvas.
    stack_->setAttribute(Qt::WA_TransparentForMouseEvents, vm.imageMarqueeActive() || vm.chatReview());
    // These three may create widgets, so layoutCard has to follow them to give the new ones their
    // place and stacking.
    refreshGeometryOverlay();
    refreshMarquee();
    refreshChatOverlay();
    layoutCard();
}

void EditorCanvasArea::refreshGeometryOverlay() {
    const std::optional<EditorTool> tool = vm_->isComparingOriginal() ? std::nullopt : vm_->activeTool().geometryTool();
    // An unchanged tool keeps its overlay, so a refresh in the middle of a drag does not destroy
    // the widget being dragged. While comparing, the tool is empty and the overlay goes.
    if (tool == geometryOverlayTool_) return;
    geometryOverlayTool_ = tool;
    if (geometryOverlay_) geometryOverlay_->deleteLater();
    geometryOverlay_ = nullptr;
    if (!tool || !geometryOverlayFactory_) return;
    if (QWidget* overlay = geometryOverlayFactory_(*tool, card_)) {
        // Beside the card, not in it: its margins may reach past the card's edges.
        overlay->setParent(card_->parentWidget());
        // Tracking delivers moves with no button pressed, which the event filter needs for hover.
        overlay->setMouseTracking(true);
        overlay->installEventFilter(this);
        overlay->show();
        geometryOverlay_ = overlay;
    }
}

void EditorCanvasArea::refreshMarquee() {
    EditorViewModel& vm = *vm_;
    // The marquee exists only on the annotation stage and gives way to an open chat review.
    const bool shown = isAnnotationStage() && vm.imageMarqueeActive() && !vm.chatReview();
    if (!shown) {
        if (marquee_) marquee_->deleteLater();
        marquee_ = nullptr;
        return;
    }
    if (!marquee_) {
        // Created once and then reused; later refreshes only replace its input.
        marquee_ = new ImageMarqueeOverlayView(card_);
        marquee_->onSelectionChanged = [this](const std::optional<QRectF>& selection) {
            if (vm_) vm_->setImageSelection(selection);
        };
        marquee_->onCopyText = [this](const QString& text) {
            if (vm_) vm_->copyRecognizedText(text);
        };
        marquee_->show();
    }
    const AnnotationCompositor::CanvasLayout layout = vm.currentCanvasLayout();
    ImageMarqueeOverlayView::Input input;
    input.selection = vm.imageSelection();
    input.mode = ImageMarqueeOverlayView::Mode::marqueeSelection;
    // The marquee spans the whole canvas, so it gets the canvas size, with the image's corner
    // inside that canvas as the text origin.
    input.imagePixelSize = layout.canvasSize;
    input.textOrigin = layout.imageRect.topLeft();
    input.hasText = !vm.detectedTextLayout().isEmpty();
    input.textHitTest = [this](QPointF point, bool wholeLine,
                               const std::optional<QRectF>&) -> std::optional<ImageMarqueeOverlayView::TextTarget> {
        // The detected text is looked up at the time of the call, so the callback holds no copy of
        // the layout that could go out of date.
        if (!vm_) return std::nullopt;
        const auto hit = vm_->detectedTextLayout().hitTarget(point, wholeLine);
        if (!hit) return std::nullopt;
        return ImageMarqueeOverlayView::TextTarget{hit->rect, hit->text};
    };
    marquee_->setInput(input);
}

void EditorCanvasArea::refreshChatOverlay() {
    ChatReview* review = isAnnotationStage() ? vm_->chatReview() : nullptr;
    // An overlay is built for one review, so a different review needs a new one. It is hidden at
    // once because deleteLater waits for the event loop.
    if (chatOverlay_ && chatOverlayReview_ != review) {
        chatOverlay_->hide();
        chatOverlay_->deleteLater();
        chatOverlay_ = nullptr;
    }
    chatOverlayReview_ = review;
    if (!review) return;
    if (!chatOverlay_) {
        chatOverlay_ = new ChatReviewOverlay(*review, card_);
        chatOverlay_->setGeometry(card_->rect());
        chatOverlay_->show();
        chatOverlay_->raise();
    }
    chatOverlay_->setCanvasLayout(vm_->currentCanvasLayout());
    chatOverlay_->setSpaceHandVisible(vm_->spaceHandVisible());
}

void EditorCanvasArea::layoutCard() {
    const QRect r = card_->rect();
    checkerboard_->setGeometry(r);
    stack_->setGeometry(r);
    preview_->setGeometry(r);
    if (geometryOverlay_) {
        // Growing the card's rectangle by the overlay's margins puts the overlay's contents
        // exactly on the card: with margins of 12, a card at 100, 100 of 400 by 300 gives 88, 88
        // and 424 by 324.
        geometryOverlay_->setGeometry(card_->geometry().marginsAdded(geometryOverlay_->contentsMargins()));
        geometryOverlay_->raise();
    }
    if (marquee_) {
        marquee_->setGeometry(r);
        marquee_->raise();
    }
    if (chatOverlay_) {
        chatOverlay_->setGeometry(r);
        chatOverlay_->raise();
    }
    shadow_->placeAround(card_->geometry());
}

void EditorCanvasArea::refreshToast() {
    if (vm_) ToastBannerView::sync(toast_, vm_->toastMessage(), this);
}

bool EditorCanvasArea::eventFilter(QObject* watched, QEvent* event) {
    // Only the card's children and neighbours are placed in response, never the card itself, so
    // this does not trigger itself again.
    if (watched == card_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        layoutCard();
    } else if (vm_ && (watched == preview_ || watched == geometryOverlay_)) {
        // The geometry stage reports hover itself, mapped into the preview's canvas.
        if (event->type() == QEvent::MouseMove) {
            // Mapped through global coordinates because the event may come from the overlay, whose
            // origin lies outside the card by its margins.
            const QPointF p = card_->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition());
            const QSizeF display(card_->size());
            const QSizeF image = baseSize();
            // Scales from card to canvas: on a card 500 wide showing a canvas of 1000, x 125
            // becomes 250. The unscaled card point is passed along as well.
            if (display.width() > 0 && display.height() > 0)
                vm_->updateHover(
                    QPointF(p.x() * image.width() / display.width(), p.y() * image.height() / display.height()), p);
        } else if (event->type() == QEvent::Leave) {
            vm_->hoverState().clearHover();
        }
    }
    // Hover is only observed here; the event still reaches the watched widget, so the overlay's
    // own dragging goes on working.
    return QWidget::eventFilter(watched, event);
}
