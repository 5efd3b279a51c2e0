/*
 * Shows the collage as a cached preview image and turns pointer input into edits of the view
 * model. A press hit-tests the point and stores a drag mode with the starting state; moves go
 * through dragTo, which only writes to the view model, so the image catches up at the next
 * syncFromViewModel. While dragMode_ is set, rendering happens at once and stretching uses the
 * fast filter; a release after movement asks the worker for a larger image.
 */
#include "Views/Collage/CollageCanvasView.h"

#include "Engine/Collage/CollageRenderer.h"
#include "Engine/ImageIOHelper.h"
#include "Platform/Images/ImageResampler.h"
#include "State/Collage/CollageViewModel.h"
#include "Views/Common/DropURLHelper.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

using namespace CollageCanvasHitTesting;

// Longest preview side in pixels during a drag, kept low because that render runs inside the call.
constexpr double dragEdge = 800;
constexpr double afterDragEdge = 1200;

// Alt is the detach key; Alt+Shift works too where the window manager keeps Alt-drags for itself.
bool detachHeld(Qt::KeyboardModifiers modifiers) { return modifiers.testFlag(Qt::AltModifier); }

QList<QUrl> localFiles(const QMimeData* data) {
    QList<QUrl> files;
    if (!data) return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) files.append(url);
    }
    return files;
}

}  // namespace

CollageCanvasView::CollageCanvasView(CollageViewModel& vm, QWidget* parent) : QWidget(parent), vm_(&vm) {
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Worker renders end here. The stretched copy is marked stale before update(), or the next
    // paint would show the old picture again.
    connect(&preview_, &CollagePreviewRenderer::ready, this, [this] {
        stretchedCurrent_ = false;
        ++renderCount_;
        update();
    });
}

// One and a half times the longer view side, held between 1200 and 2600. A 1000 by 700 view asks
// for 1500, a 400 by 300 view would give 600 and gets 1200, and a 2000 wide one gets 2600 instead
// of 3000.
double CollageCanvasView::standardEdge() const {
    return std::max(std::min(1.5 * std::max(width(), height()), 2600.0), 1200.0);
}

// Taken from the width alone, so heights agree only if the view keeps the canvas's aspect ratio. A
// 600 point view of a canvas 2400 wide gives 0.25, and metrics() turns a margin of 40 into 10
// points.
double CollageCanvasView::viewScale() const {
    if (!vm_ || vm_->settings().canvasWidth < 1) return 1;
    return width() / double(vm_->settings().canvasWidth);
}

CanvasMetrics CollageCanvasView::metrics() const {
    if (!vm_) return {innerRect(QSizeF(size()), 0), 0, 0};
    const double s = viewScale();
    const CollageSettings& settings = vm_->settings();
    return {innerRect(QSizeF(size()), settings.margin * s), settings.spacing * s, settings.cornerRadius * s};
}

// Call this after a change to the view model or the swap source. A new content version costs a
// render, while a change of selection or swap source alone only repaints the chrome, because
// neither is part of the bitmap.
void CollageCanvasView::syncFromViewModel() {
    if (!vm_) return;
    const std::optional<int> swap = swapSource ? swapSource() : std::nullopt;
    if (vm_->renderVersion() != lastContentVersion_ || preview_.image().isNull()) {
        lastContentVersion_ = vm_->renderVersion();
        rebuildCollageBitmap(dragMode_ ? dragEdge : standardEdge());
        update();
    } else if (vm_->selectedCellIndex() != lastSelectedCell_ || swap != lastSwapSource_) {
        update();
    }
    lastSelectedCell_ = vm_->selectedCellIndex();
    lastSwapSource_ = swap;
}

void CollageCanvasView::rebuildCollageBitmap(double maxEdge) {
    if (!vm_) return;
    const CollageSettings& settings = vm_->settings();
    // Scale from canvas to preview: maxEdge 800 on a 3200 by 2400 canvas is 0.25, which makes an
    // 800 by 600 image. The final 1 keeps an empty canvas from dividing by zero.
    const double s = maxEdge / std::max({settings.canvasWidth, settings.canvasHeight, 1});
    if (!dragMode_) {
        preview_.renderSoon(vm_->activeLayout(), vm_->cells(), settings, s);
        return;
    }
    // The immediate path does here what the ready handler does for the worker: it marks the
    // stretched copy stale and counts the render. A failed render leaves both untouched.
    if (!preview_.renderNow(vm_->activeLayout(), vm_->cells(), settings, s)) return;
    stretchedCurrent_ = false;
    ++renderCount_;
}

void CollageCanvasView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize only stretches the bitmap until the collage next changes.
    stretchedCurrent_ = false;
    if (preview_.image().isNull() && width() > 2) rebuildCollageBitmap(standardEdge());
}

void CollageCanvasView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!preview_.image().isNull()) {
        const qreal dpr = devicePixelRatioF();
        const QSize target(std::max(1, int(std::lround(width() * dpr))), std::max(1, int(std::lround(height() * dpr))));
        const QImage& preview = preview_.image();
        if (preview.size() == target) {
            painter.save();
            painter.scale(1 / dpr, 1 / dpr);
            painter.drawImage(0, 0, preview);
            painter.restore();
        } else {
            if (!stretchedCurrent_ || stretched_.size() != target) {
                if (dragMode_) {
                    // A drag redraws on every move: bilinear into the bitmap kept from the last event (the drag's
                    // preview is about the view's size, so it loses nothing to a smoother filter).
                    if (stretched_.size() != target || stretched_.format() != preview.format())
                        stretched_ = QImage(target, preview.format());
                    stretchedCurrent_ = ImageResampler::mapOnto(preview, QRectF(QPointF(0, 0), QSizeF(target)),
                                                                QRect(QPoint(0, 0), target),
                                                                ImageResampler::Filter::linear, stretched_);
                } else {
                    // At rest the larger preview is averaged down, without the aliasing of fine lines.
                    stretched_ = preview.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    stretchedCurrent_ = !stretched_.isNull();
                }
                stretched_.setDevicePixelRatio(dpr);
            }
            if (stretchedCurrent_) painter.drawImage(0, 0, stretched_);
        }
    }
    // drawChrome dereferences vm_ without a test, so this check has to stay in front of it.
    if (vm_ && width() > 2 && height() > 2) {
        painter.setRenderHint(QPainter::Antialiasing);
        drawChrome(painter, detachHeld(QApplication::queryKeyboardModifiers()));
    }
}

void CollageCanvasView::updateCursor() {
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (dragMode_) {
        shape = Qt::ClosedHandCursor;
        if (const auto* edge = std::get_if<EdgeDrag>(&*dragMode_); edge && vm_) {
            const auto a = vm_->activeLayout().vertex(edge->vA);
            const auto b = vm_->activeLayout().vertex(edge->vB);
            // Vertex coordinates are fractions of the inner area, so 0.005 is 5 points across
            // 1000. The ends come from the current layout, and a divider that tilts during the
            // drag falls back to the closed hand.
            if (a && b && std::abs(a->x - b->x) < 0.005) {
                shape = Qt::SizeHorCursor;
            } else if (a && b && std::abs(a->y - b->y) < 0.005) {
                shape = Qt::SizeVerCursor;
            }
        }
    } else if (hoverTarget_) {
        const bool swapping = swapSource && swapSource().has_value();
        shape = std::visit(
            [&](const auto& target) {
            using T = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<T, VertexTarget> || std::is_same_v<T, OverlayBorderTarget>) {
                return Qt::PointingHandCursor;
            } else if constexpr (std::is_same_v<T, EdgeTarget>) {
                return target.orientation == CollageEdgeOrientation::vertical     ? Qt::SizeHorCursor
                       : target.orientation == CollageEdgeOrientation::horizontal ? Qt::SizeVerCursor
                                                                                  : Qt::OpenHandCursor;
            } else {
                // Of the cells, only a filled one outside swap mode can be panned and gets the
                // open hand; on the others a press acts at once.
                if (swapping || !vm_ || !vm_->cells().contains(target.index)) return Qt::PointingHandCursor;
                return Qt::OpenHandCursor;
            }
            },
            *hoverTarget_);
    }
    setCursor(shape);
}

void CollageCanvasView::mouseMoveEvent(QMouseEvent* event) {
    if (dragMode_ && event->buttons().testFlag(Qt::LeftButton)) {
        dragTo(event->position(), event->modifiers());
        return;
    }
    const std::optional<HoverTarget> target =
        vm_ ? hitTestTarget(vm_->activeLayout(), metrics(), event->position()) : std::nullopt;
    if (target != hoverTarget_) {
        hoverTarget_ = target;
        update();
    }
    updateCursor();
}

void CollageCanvasView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (hoverTarget_ && !dragMode_) {
        hoverTarget_.reset();
        update();
    }
    if (!dragMode_) setCursor(Qt::ArrowCursor);
}

void CollageCanvasView::mousePressEvent(QMouseEvent* event) {
    if (!vm_ || event->button() != Qt::LeftButton) return;
    const QPointF p = event->position();
    dragMoved_ = false;
    dragMode_.reset();
    hoverTarget_ = hitTestTarget(vm_->activeLayout(), metrics(), p);
    const std::optional<int> swap = swapSource ? swapSource() : std::nullopt;
    if (!hoverTarget_) {
        vm_->setSelectedCellIndex(std::nullopt);
    } else if (const auto* cell = std::get_if<CellTarget>(&*hoverTarget_); cell && swap) {
        // In swap mode a press on a cell completes the swap, empty cells included, and starts no
        // drag. Pressing the source itself only ends the mode. Junctions, dividers and rims still
        // drag as usual.
        if (cell->index != *swap) vm_->swapCells(*swap, cell->index);
        if (onSwapSourceChanged) onSwapSourceChanged(std::nullopt);
        update();
        return;
    } else if (const auto* vertex = std::get_if<VertexTarget>(&*hoverTarget_)) {
        // The drag keeps a copy of the layout from the moment of the press. Each move is computed
        // from that copy, so errors do not add up from one move to the next.
        dragMode_ = VertexDrag{vertex->id, vm_->activeLayout(), p};
    } else if (const auto* edge = std::get_if<EdgeTarget>(&*hoverTarget_)) {
        dragMode_ = EdgeDrag{edge->vA, edge->vB, vm_->activeLayout(), p};
    } else if (const auto* border = std::get_if<OverlayBorderTarget>(&*hoverTarget_)) {
        dragMode_ = OverlayRadiusDrag{border->cellIndex, vm_->activeLayout()};
    } else if (const auto* target = std::get_if<CellTarget>(&*hoverTarget_)) {
        if (vm_->cells().contains(target->index)) {
            vm_->setSelectedCellIndex(target->index);
            const CollageCellContent& content = vm_->cells()[target->index];
            const QRectF box = cellBoundingBox(vm_->activeLayout(), metrics(), target->index);
            dragMode_ = PanCellDrag{target->index, p, QPointF(content.offsetX, content.offsetY), box.size()};
        } else {
            vm_->pickImage(target->index);
        }
    }
    updateCursor();
    update();
}

void CollageCanvasView::dragTo(QPointF p, Qt::KeyboardModifiers modifiers) {
    if (!vm_ || !dragMode_) return;
    const QRectF inner = metrics().inner;
    if (!(inner.width() > 4 && inner.height() > 4)) return;
    // Only drag modes with a start point give a real delta. The overlay mode has none, so p itself
    // comes out, and its branch does not use the value.
    const QPointF delta = p - std::visit(
                                  [](const auto& d) {
        if constexpr (requires { d.start; }) return d.start;
        return QPointF();
                                  },
                                  *dragMode_);
    const QSizeF normalized(delta.x() / inner.width(), delta.y() / inner.height());
    if (const auto* vertex = std::get_if<VertexDrag>(&*dragMode_)) {
        dragMoved_ = true;
        vm_->applyLayout(vertex->initialLayout.movingVertex(vertex->id, normalized));
    } else if (const auto* edge = std::get_if<EdgeDrag>(&*dragMode_)) {
        dragMoved_ = true;
        vm_->applyLayout(edge->initialLayout.movingEdge(edge->vA, edge->vB, normalized, detachHeld(modifiers)));
    } else if (const auto* overlay = std::get_if<OverlayRadiusDrag>(&*dragMode_)) {
        dragMoved_ = true;
        const auto& overlays = overlay->initialLayout.overlays;
        const auto it = std::find_if(overlays.begin(), overlays.end(),
                                     [&](const CollageOverlayRegion& o) { return o.cellIndex == overlay->cellIndex; });
        if (it == overlays.end()) return;
        const QPointF center(inner.left() + it->center.x() * inner.width(),
                             inner.top() + it->center.y() * inner.height());
        // The radius is a fraction of the shorter inner side: with 600 by 400 points, a pointer
        // 100 points from the centre gives 0.25.
        const double radius =
            std::hypot(p.x() - center.x(), p.y() - center.y()) / std::max(std::min(inner.width(), inner.height()), 1.0);
        vm_->applyLayout(overlay->initialLayout.resizingOverlay(overlay->cellIndex, radius));
    } else if (const auto* pan = std::get_if<PanCellDrag>(&*dragMode_)) {
        if (!vm_->cells().contains(pan->index)) return;
        const QPointF moved = p - pan->start;
        if (std::hypot(moved.x(), moved.y()) > 2) dragMoved_ = true;
        const CollageCellContent& content = vm_->cells()[pan->index];
        double w = content.thumbnail.width();
        double h = content.thumbnail.height();
        if (content.quarterTurns & 1) std::swap(w, h);
        if (!(w > 0)) w = 1;
        if (!(h > 0)) h = 1;
        // The picture has to cover the cell, so the larger ratio wins. A 400 by 200 thumbnail in a
        // 100 by 100 box has fill 0.5 and measures 200 by 100 at zoom 1.
        const double fill = std::max(pan->bboxSize.width() / w, pan->bboxSize.height() / h);
        const double z = std::max(content.zoom, 1.0);
        // Half the hidden excess is the travel that changes the offset by 1. In that example (200
        // - 100) / 2 is 50 points, so a drag of 25 adds 0.5. The floor of 1 stops a division by
        // zero where nothing is hidden.
        const double overflowX = std::max((fill * w * z - pan->bboxSize.width()) / 2, 1.0);
        const double overflowY = std::max((fill * h * z - pan->bboxSize.height()) / 2, 1.0);
        const double x = std::clamp(moved.x() / overflowX + pan->initialOffset.x(), -1.0, 1.0);
        const double y = std::clamp(moved.y() / overflowY + pan->initialOffset.y(), -1.0, 1.0);
        vm_->updateCell(pan->index, [x, y](CollageCellContent& c) {
            c.offsetX = x;
            c.offsetY = y;
        });
    }
}

void CollageCanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const bool moved = dragMoved_;
    // The mode must be cleared before the render below, which would otherwise run at once instead
    // of on the worker.
    dragMode_.reset();
    dragMoved_ = false;
    if (moved) {
        rebuildCollageBitmap(afterDragEdge);
        // Recording the version here keeps the next sync from treating the drag's last change as
        // new and rendering a second time.
        if (vm_) lastContentVersion_ = vm_->renderVersion();
    }
    hoverTarget_ = vm_ ? hitTestTarget(vm_->activeLayout(), metrics(), event->position()) : std::nullopt;
    updateCursor();
    update();
}

void CollageCanvasView::updateDropTarget(QPointF p) {
    const std::optional<int> cell = vm_ ? hitCellIndex(vm_->activeLayout(), metrics(), p) : std::nullopt;
    if (cell != dropTargetCell_) {
        dropTargetCell_ = cell;
        update();
    }
}

void CollageCanvasView::dragEnterEvent(QDragEnterEvent* event) {
    // An enter event left unaccepted gets no moves and no drop from Qt, so dragMoveEvent need not
    // repeat this test.
    if (!DropURLHelper::carriesFiles(event->mimeData())) return;
    updateDropTarget(event->position());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CollageCanvasView::dragMoveEvent(QDragMoveEvent* event) {
    updateDropTarget(event->position());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CollageCanvasView::dragLeaveEvent(QDragLeaveEvent*) {
    dropTargetCell_.reset();
    update();
}

void CollageCanvasView::dropEvent(QDropEvent* event) {
    const std::optional<int> target = dropTargetCell_;
    dropTargetCell_.reset();
    update();
    const QList<QUrl> files = localFiles(event->mimeData());
    if (!vm_ || files.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // A single file goes to the cell beneath it. Several files, or one dropped outside the cells,
    // go to addImages without a target.
    if (files.size() == 1 && target) {
        vm_->setImage(files.first(), *target);
    } else {
        vm_->addImages(files);
    }
}
