/*
 * Shows either the empty drop zone or the zoomable preview, with a drop highlight and a toast over
 * them. Model changes and resizes lead to refresh, which picks the layer, works out the fitted
 * scale and configures the canvas only when something relevant differs. When the card inside the
 * canvas moves or changes size, the event filter lays out the picture, checkerboard and shadow to
 * match. Pinches and the empty zone's buttons go back to the model, whose changed signal then
 * updates the stage.
 */
#include "Views/Combine/CombinePreviewStage.h"

#include "Models/CanvasGeometry.h"
#include "Models/L10n.h"
#include "State/Combine/CombineViewModel.h"
#include "Views/Common/CheckerboardBackground.h"
#include "Views/Common/DropHighlightView.h"
#include "Views/Common/EmptyDropZoneView.h"
#include "Views/Common/StudioCanvasImageView.h"
#include "Views/Common/StudioCanvasShadowBackdrop.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/ToastBannerView.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

// Creation order sets the stacking, since later Qt siblings lie on top: the picture covers the
// checkerboard, and the highlight covers the empty zone and the canvas.
CombinePreviewStage::CombinePreviewStage(CombineViewModel& vm, QWidget* parent)
    : QWidget(parent),
      vm_(&vm),
      emptyZone_(new EmptyDropZoneView(
          QStringLiteral("square.stack.3d.down.right"), L10n::text(QStringLiteral("拖放多张图片开始拼图")),
          L10n::text(QStringLiteral("支持向下拼接（长图）、向右拼接与网格拼图\n可自由调整排序、尺寸匹配、间距与圆角")),
          L10n::text(QStringLiteral("添加图片")), L10n::text(QStringLiteral("粘贴剪贴板图片")),
          [this] {
    if (vm_) vm_->addImagesDialog();
          },
          [this] {
    if (vm_) vm_->pasteFromClipboard();
      },
                 this)),
canvas_(new StudioZoomPanCanvas(this)), shadow_(new StudioCanvasShadowBackdrop(shadowRadius, canvas_)),
card_(new QWidget), checkerboard_(new CheckerboardBackground(10, card_)), image_(new StudioCanvasImageView(card_)),
dropHighlight_(new DropHighlightView(this)) {
    card_->setObjectName(QStringLiteral("combineCard"));
    // The card was made without a parent and joins the canvas here; lowering the shadow afterwards
    // keeps it behind the card.
    canvas_->setContent(card_);
    shadow_->lower();
    card_->installEventFilter(this);
    // A pinch only changes the model's zoom; the canvas follows when the zoomScale change arrives
    // below.
    canvas_->onPinchZoom = [this](double factor, bool) {
        if (vm_) vm_->applySmoothZoom(factor);
    };
    connect(&vm, &CombineViewModel::changed, this, [this](CombineViewModel::Field field) {
        using F = CombineViewModel::Field;
        // A toast changes nothing in the layout, so refresh is skipped.
        if (field == F::toastMessage) return refreshToast();
        // The card follows the preview it shows: a picture arriving changes the layout at once and the
        // preview once drawn on a worker, and the card's shadow is drawn afresh for every new size.
        if (field == F::previewImage || field == F::zoomScale || field == F::isFitToWindow) refresh();
    });
    refresh();
    refreshToast();
}

// Each axis takes the layout's size and falls back to the preview's when that is below 1. With
// neither, the empty QSize gives -1 × -1, which the last step raises to 1 × 1 so that later scale
// calculations do not divide by zero.
QSizeF CombinePreviewStage::canvasSize() const {
    if (!vm_) return {1, 1};
    const CombineLayoutResult& layout = vm_->layoutResult();
    const QSize preview = vm_->previewImage() ? vm_->previewImage()->size() : QSize();
    const double w = layout.canvasWidth >= 1 ? layout.canvasWidth : preview.width();
    const double h = layout.canvasHeight >= 1 ? layout.canvasHeight : preview.height();
    return {std::max(w, 1.0), std::max(h, 1.0)};
}

void CombinePreviewStage::setDropTargeted(bool targeted) {
    dropHighlight_->setTargeted(targeted);
    // Keeps the message above the highlight. There may be no toast, hence the test.
    if (toast_) toast_->raise();
}

bool CombinePreviewStage::isDropTargeted() const { return dropHighlight_->isTargeted(); }

void CombinePreviewStage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), StudioTheme::canvasBackground(this));
}

void CombinePreviewStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

void CombinePreviewStage::refresh() {
    if (!vm_) return;
    dropHighlight_->setGeometry(rect());
    const bool hasPreview = vm_->previewImage().has_value();
    emptyZone_->setVisible(!hasPreview);
    canvas_->setVisible(hasPreview);
    if (!hasPreview) {
        const QSize hint = emptyZone_->sizeHint();
        // Never wider than the stage: a 360 wide hint in a 500 wide stage starts at 70, while a
        // stage of 300 gives width 300 at 0.
        const int w = std::min(hint.width(), width());
        emptyZone_->setGeometry((width() - w) / 2, (height() - hint.height()) / 2, w, hint.height());
        return;
    }
    canvas_->setGeometry(rect());
    const QSizeF base = canvasSize();
    const QSizeF viewport(size());
    const double fitted = CanvasGeometry::fittedScale(base, viewport, fitPadding);
    // Only the page on screen hands the fitted scale back, and only a real change.
    if (isVisible() && std::abs(fitted - vm_->fittedScale()) > 0.002) vm_->setFittedScale(fitted);

    StudioZoomPanCanvas::Configuration c;
    // Outside fit mode the size is the full canvas times the zoom: 1000 × 500 at 0.5 is shown as
    // 500 × 250.
    c.displaySize =
        vm_->isFitToWindow() ? CanvasGeometry::fittedSize(base, viewport, fitPadding) : base * vm_->zoomScale();
    c.isFitToWindow = vm_->isFitToWindow();
    c.allowDirectLeftDragPan = true;
    c.allowSpacebarPan = false;
    c.edgePadding = edgePadding;
    // Adding or removing pictures recentres; a settings change keeps the pan.
    c.resetToken = quint64(vm_->items().size());
    // Compares only the values that vary between calls; the remaining ones are set the same each
    // time.
    const auto same = [](const StudioZoomPanCanvas::Configuration& a, const StudioZoomPanCanvas::Configuration& b) {
        return a.displaySize == b.displaySize && a.isFitToWindow == b.isFitToWindow && a.resetToken == b.resetToken;
    };
    // The stage size is checked separately because at a fixed zoom a resize leaves the
    // configuration equal, yet the canvas has to be placed anew. Skipping equal calls avoids
    // reconfiguring for a new preview of the same size.
    if (!configuration_ || !same(*configuration_, c) || configuredViewport_ != size()) {
        configuration_ = c;
        configuredViewport_ = size();
        canvas_->configure(c);
    }
    // Outside the condition above, since a redrawn preview often keeps its size. The early return
    // has made sure there is one.
    image_->setImage(*vm_->previewImage());
    // Called directly too, because the card may not have moved or resized and then the event
    // filter stays silent.
    layoutCard();
}

// The card's children use its own coordinates, starting at 0, 0, while the shadow lies outside the
// card and needs the card's position as well.
void CombinePreviewStage::layoutCard() {
    const QRect r = card_->rect();
    checkerboard_->setGeometry(r);
    image_->setGeometry(r);
    shadow_->placeAround(card_->geometry());
}

void CombinePreviewStage::refreshToast() {
    if (vm_) ToastBannerView::sync(toast_, vm_->toastMessage(), this);
}

bool CombinePreviewStage::eventFilter(QObject* watched, QEvent* event) {
    // A move matters for the shadow, a resize for the children too. The event is still passed on,
    // so the card handles it as usual.
    if (watched == card_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) layoutCard();
    return QWidget::eventFilter(watched, event);
}
