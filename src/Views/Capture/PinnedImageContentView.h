#pragma once

#include "Platform/Desktop/TimerSource.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class PinHoverDragOutButton;
class QGraphicsOpacityEffect;
class QLabel;
class QMenu;

// The image of a pinned panel, stretched to fill it inside a thin rounded frame; drawn from a
// copy scaled once per size, it never takes the mouse.
class PinnedImageBackdropView final : public QWidget {
public:
    PinnedImageBackdropView(const QImage& image, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    QImage scaled_;
};

// Everything inside a pinned image: the image, a hover bar of three buttons at the top right,
// the drag-out pill at the top left, a transient badge at the bottom left, dragging, double
// click, wheel and pinch, and the context menu. It decides nothing: each action is a callback.
class PinnedImageContentView final : public QWidget {
public:
    struct Callbacks {
        std::function<void(double dx, double dy)> onDragDelta;
        std::function<void()> onDoubleClick;
        std::function<void(double)> onScrollZoom;
        std::function<void(double)> onMagnifyZoom;
        std::function<void(double)> onScrollOpacity;
        std::function<void()> onCopy;
        std::function<void()> onResetTransform;
        std::function<void()> onClose;
        std::function<void()> onCloseAll;
    };

    PinnedImageContentView(const QImage& image, Callbacks callbacks, QWidget* parent,
                           TimerSource& timers = TimerSource::system());

    void showTransientBadge(const QString& text);

    // For checks of the layout and the fades.
    QWidget* hoverBar() const { return hoverBar_; }
    PinHoverDragOutButton* dragPill() const { return dragPill_; }
    QWidget* badge() const { return badgeContainer_; }
    QString badgeText() const;
    // A new context menu, made for every request.
    std::unique_ptr<QMenu> contextMenu();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void layoutChildren();
    void layoutBadge();
    void fadeHoverControls(bool in);
    bool isOverHoverControl(QPoint point) const;

    Callbacks callbacks_;
    bool dragging_ = false;
    QPointF lastMouseScreen_;
    PinnedImageBackdropView* backdrop_;
    PinHoverDragOutButton* dragPill_;
    QWidget* hoverBar_;
    QWidget* badgeContainer_;
    QLabel* badgeLabel_;
    QGraphicsOpacityEffect* barOpacity_;
    QGraphicsOpacityEffect* pillOpacity_;
    QGraphicsOpacityEffect* badgeOpacity_;
    std::unique_ptr<Timer> badgeHideTimer_;
};
