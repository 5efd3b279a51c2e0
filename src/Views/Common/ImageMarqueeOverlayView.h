#pragma once

#include "Models/MarqueeGeometry.h"

#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

// A transparent overlay exactly over a displayed image. In selection mode it draws, moves and
// resizes a selection (a normalised rectangle, top-left origin), dims the rest, shows the size in
// image pixels and hands the recognised word or line under a click to its host. In panning mode
// it only draws, and every click passes through to the views below.
class ImageMarqueeOverlayView : public QWidget {
    Q_OBJECT
public:
    enum class Mode { marqueeSelection, panDrag };

    // Recognised text under a point, in the text layout's pixel coordinates.
    struct TextTarget {
        QRectF rect;
        QString text;
    };
    using TextHitTest =
        std::function<std::optional<TextTarget>(QPointF point, bool wholeLine, const std::optional<QRectF>& selection)>;

    struct Input {
        std::optional<QRectF> selection;
        Mode mode = Mode::marqueeSelection;
        QSizeF imagePixelSize;
        QPointF textOrigin;
        bool hasText = false;
        TextHitTest textHitTest;
    };

    explicit ImageMarqueeOverlayView(QWidget* parent = nullptr);

    // The host's state; a selection from the host never replaces one being dragged.
    void setInput(const Input& input);

    std::function<void(const std::optional<QRectF>&)> onSelectionChanged;
    std::function<void(const QString&)> onCopyText;

    std::optional<QRectF> selection() const { return selection_; }
    std::optional<QRectF> hoverRect() const { return hoverRect_; }
    bool isDragging() const { return dragging_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Operation { create, move, resize };
    std::optional<TextTarget> textTarget(QPointF point, bool wholeLine) const;
    void setHover(std::optional<QRectF> rect);
    void refreshHover(QPointF point, bool wholeLine);
    void updateHoverCursor(QPointF point);
    QRectF selectionInView() const;
    void drawSizeLabel(QPainter& painter, const QRectF& selection);

    Input input_;
    std::optional<QRectF> selection_;
    std::optional<QRectF> hoverRect_;
    bool pointerInside_ = false;
    bool dragging_ = false;
    std::optional<Operation> operation_;
    MarqueeGeometry::HandleKind handle_ = MarqueeGeometry::HandleKind::topLeft;
    QPointF dragStart_;
    QRectF initialSelection_;
    bool hadSelectionAtPress_ = false;
    bool movedBeyondDeadZone_ = false;
    bool pressIsDoubleClick_ = false;
};
