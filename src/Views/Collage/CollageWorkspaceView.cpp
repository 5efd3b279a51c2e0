/*
 * Builds the collage page and keeps it in step with the view model. The view model's change
 * notifications are sorted by field: those that affect size or zoom go through refreshStage(), the
 * others reach only the canvas or the toast. refreshStage() computes the displayed size and
 * configures the stage; the card's resulting resize or move comes back through eventFilter(),
 * which fits the checkerboard, canvas and shadow to it. The swap source is kept here, and the
 * canvas and the bottom bar read and change it through callbacks, so setSwapSourceCell() is the
 * one place where they are brought in line.
 */
#include "Views/Collage/CollageWorkspaceView.h"

#include "Models/CanvasGeometry.h"
#include "Models/L10n.h"
#include "State/Collage/CollageViewModel.h"
#include "Views/Collage/CollageBottomBar.h"
#include "Views/Collage/CollageCanvasView.h"
#include "Views/Common/CheckerboardBackground.h"
#include "Views/Common/DropHighlightView.h"
#include "Views/Common/FileDropTarget.h"
#include "Views/Common/ImageLoadingIndicator.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioCanvasShadowBackdrop.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/StudioZoomPanCanvas.h"
#include "Views/Common/ToastBannerView.h"
#include "Views/Common/RoundedFill.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double shadowRadius = 14;

// The accent capsule at the top of the stage while swap mode is on.
class SwapBanner : public QWidget {
public:
    // The cancel callback is moved into the connection, with the banner as its context, so it is
    // disconnected when the banner is destroyed.
    SwapBanner(std::function<void()> onCancel, QWidget* parent) : QWidget(parent) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 6, 12, 6);
        layout->setSpacing(8);
        auto* text = new QLabel(L10n::text(QStringLiteral("点击任意目标格子以交换图片")), this);
        text->setFont(StudioFonts::system(12, QFont::DemiBold));
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        text->setPalette(palette);
        auto* cancel = new StudioBorderedButton(this);
        cancel->setLabel(L10n::text(QStringLiteral("取消")));
        connect(cancel, &QAbstractButton::clicked, this, std::move(onCancel));
        layout->addWidget(text);
        layout->addWidget(cancel);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        RoundedFill::capsule(painter, QRectF(rect()), StudioTheme::withOpacity(StudioTheme::accent(this), 0.92));
    }
};

}  // namespace

// The widgets are created in the order in which the header declares them, and later ones take
// earlier ones as parents: stageArea_ before stage_, stage_ before shadow_, card_ before
// checkerboard_ and canvas_. Reordering the members would pass uninitialised pointers.
CollageWorkspaceView::CollageWorkspaceView(CollageViewModel& vm, Actions actions, QWidget* parent)
    : QWidget(parent),
      vm_(&vm),
      stageArea_(new QWidget(this)),
      stage_(new StudioZoomPanCanvas(stageArea_)),
      shadow_(new StudioCanvasShadowBackdrop(shadowRadius, stage_)),
      card_(new QWidget),
      checkerboard_(new CheckerboardBackground(10, card_)),
      canvas_(new CollageCanvasView(vm, card_)),
      banner_(new SwapBanner([this] { setSwapSourceCell(std::nullopt); }, stageArea_)),
      dropHighlight_(new DropHighlightView(stageArea_)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(stageArea_, 1);
    column->addSpacing(1);  // the divider, painted in paintEvent
    // The three output callbacks are moved on to the bar, so `actions` must not be used after
    // this. The other two let the bar read and set the swap source without a copy of its own.
    CollageBottomBar::Actions barActions{std::move(actions.onCopyOutput), std::move(actions.onRequestExport),
                                         std::move(actions.onSendToEditor), [this] { return swapSourceCell_; },
                                         [this](std::optional<int> cell) { setSwapSourceCell(cell); }};
    bar_ = new CollageBottomBar(vm, std::move(barActions), this);
    column->addWidget(bar_);

    stage_->setContent(card_);
    shadow_->lower();
    card_->installEventFilter(this);
    stageArea_->installEventFilter(this);
    // A pinch with the option key held zooms the picture in the selected cell; without the key or
    // without a selection it zooms the whole canvas.
    stage_->onPinchZoom = [this](double factor, bool optionHeld) {
        if (!vm_) return;
        if (optionHeld && vm_->selectedCellIndex()) {
            vm_->zoomSelectedCell(factor);
        } else {
            vm_->applySmoothZoom(factor);
        }
    };
    canvas_->swapSource = [this] { return swapSourceCell_; };
    canvas_->onSwapSourceChanged = [this](std::optional<int> cell) { setSwapSourceCell(cell); };
    banner_->hide();
    // The callback captures a copy of the QPointer rather than a plain pointer, so a drop after
    // the view model is gone does nothing.
    new FileDropTarget(this, dropHighlight_, [vm = vm_](const QList<QUrl>& urls) {
        if (vm) vm->addImages(urls);
    });
    new ImageLoadingIndicator(vm.imageLoader(), stageArea_);
    // Recorded before connecting, so that a notification that leaves the template as it is doesn't
    // end swap mode.
    lastTemplateID_ = vm.selectedTemplate().id;
    connect(&vm, &CollageViewModel::changed, this, [this](CollageViewModel::Field field) {
        using F = CollageViewModel::Field;
        switch (field) {
        case F::toastMessage: refreshToast(); return;
        case F::selectedTemplate:
            // A new template ends swap mode: the source may not be a cell of it any more.
            if (vm_ && vm_->selectedTemplate().id != lastTemplateID_) {
                lastTemplateID_ = vm_->selectedTemplate().id;
                setSwapSourceCell(std::nullopt);
            }
            refreshStage();
            return;
        case F::settings:
        case F::zoomScale:
        case F::isFitToWindow: refreshStage(); return;
        // A new rendering or cell selection leaves the canvas size alone, so the stage isn't
        // configured again.
        case F::renderVersion:
        case F::selectedCellIndex: canvas_->syncFromViewModel(); return;
        default: return;
        }
    });
    refresh();
}

CollageWorkspaceView::~CollageWorkspaceView() = default;

void CollageWorkspaceView::setSwapSourceCell(std::optional<int> cell) {
    // Stops here when nothing changes, so the bar and canvas callbacks can set the same value
    // again without another round of refreshes.
    if (swapSourceCell_ == cell) return;
    // Stored before the refreshes below, because the bar and the canvas read it back through their
    // callbacks. Cell 0 is a valid source; only nullopt means that swap mode is off.
    swapSourceCell_ = cell;
    banner_->setVisible(cell.has_value());
    layoutOverlays();
    bar_->refresh();
    canvas_->syncFromViewModel();
}

void CollageWorkspaceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioTheme::canvasBackground(this));
    // QRect::bottom() is the last row inside the stage, so the divider starts one below: a stage
    // 500 high at y 0 has bottom 499 and the divider is at 500. This is the spacing of 1 that the
    // constructor leaves in the column.
    const QRect divider(0, stageArea_->geometry().bottom() + 1, width(), 1);
    // The bar's background goes under the border colour, so that a translucent border blends with
    // the bar and not with the canvas background filled above.
    painter.fillRect(divider, StudioTheme::topBarBackground(this));
    painter.fillRect(divider, StudioTheme::border(this));
}

void CollageWorkspaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

void CollageWorkspaceView::refresh() {
    refreshStage();
    refreshToast();
    canvas_->syncFromViewModel();
}

void CollageWorkspaceView::refreshStage() {
    if (!vm_) return;
    // stageArea_ has no layout, so the stage has to be sized by hand, and before it is configured.
    stage_->setGeometry(stageArea_->rect());
    const CollageSettings& settings = vm_->settings();
    // A width or height of zero or less counts as 1, so the fit never works with an empty canvas.
    const QSizeF canvasSize(std::max(settings.canvasWidth, 1), std::max(settings.canvasHeight, 1));
    const QSizeF viewport(stageArea_->size());
    const QSizeF fitted = CanvasGeometry::fittedSize(canvasSize, viewport, fitPadding);
    const double fittedScale = CanvasGeometry::fittedScale(canvasSize, viewport, fitPadding);
    // The scale is handed to the view model only while the page is visible and when it differs by
    // more than 0.002. This keeps rounding differences from causing endless updates between the
    // two.
    if (isVisible() && std::abs(fittedScale - vm_->fittedScale()) > 0.002) vm_->setFittedScale(fittedScale);
    // Outside fit mode the size follows the zoom: a 1200 × 800 canvas at 0.5 is shown at 600 ×
    // 400. Each side stays at least 1 however small the zoom.
    const QSizeF display = vm_->isFitToWindow() ? fitted
                                                : QSizeF(std::max(vm_->zoomScale() * canvasSize.width(), 1.0),
                                                         std::max(vm_->zoomScale() * canvasSize.height(), 1.0));
    StudioZoomPanCanvas::Configuration c;
    c.displaySize = display;
    c.isFitToWindow = vm_->isFitToWindow();
    c.allowSpacebarPan = true;
    c.edgePadding = 24;
    // The token depends on the template's ID alone, so resizing and zooming leave it the same.
    c.resetToken = qHash(vm_->selectedTemplate().id);
    stage_->configure(c);
    layoutOverlays();
}

void CollageWorkspaceView::layoutOverlays() {
    const QRect area = stageArea_->rect();
    dropHighlight_->setGeometry(area);
    // The order of the raise() calls sets the stacking: the drop highlight, then the banner above
    // it, then the toast on top.
    dropHighlight_->raise();
    const QSize bannerSize = banner_->sizeHint();
    banner_->setGeometry((area.width() - bannerSize.width()) / 2, 12, bannerSize.width(), bannerSize.height());
    banner_->raise();
    if (toast_) toast_->raise();
}

void CollageWorkspaceView::refreshToast() {
    if (vm_) ToastBannerView::sync(toast_, vm_->toastMessage(), stageArea_);
}

bool CollageWorkspaceView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == card_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        // The checkerboard and canvas are children of the card and take its local rectangle; the
        // shadow lies around the card and needs its position too, hence geometry(). That is also
        // why moves are watched and not just resizes.
        checkerboard_->setGeometry(card_->rect());
        canvas_->setGeometry(card_->rect());
        shadow_->placeAround(card_->geometry());
    } else if (watched == stageArea_ && event->type() == QEvent::Resize) {
        refreshStage();
    }
    // The events are only observed: the base class returns false, so the card and the stage area
    // still handle them.
    return QWidget::eventFilter(watched, event);
}

bool CollageWorkspaceView::isDropTargeted() const { return dropHighlight_->isTargeted(); }
