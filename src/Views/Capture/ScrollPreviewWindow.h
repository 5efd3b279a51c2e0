#pragma once

#include "Models/Capture/ScrollPanelAction.h"
#include "State/Capture/ScrollPanelSurface.h"

#include <QPoint>
#include <QWidget>

#include <functional>

class ScrollCapturePanel;
class ScrollPreview;

// The scrolling capture's floating panel: a frameless tool window above normal windows on every
// desktop, shown without taking the keyboard; it takes keys only once its session makes it key
// (when paused). Dragged by its background. Keys: see ScrollPanelKeys; a key repeat of a command
// is swallowed.
class ScrollPreviewWindow final : public QWidget, public ScrollPanelSurface {
public:
    ScrollPreviewWindow(ScrollPreview& model, std::function<void(ScrollPanelAction)> handleAction);

    QRectF frame() const override;
    void setFrame(const QRectF& frame) override;
    void showWithoutActivating() override;
    void orderOut() override;
    void makeKey() override;
    std::optional<Screen> screen() const override;
    void keepOutOf(const std::optional<QRectF>& area) override;

    // The application's close-window command while this panel is key.
    void closeResult();
    ScrollCapturePanel& content() const { return *content_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setTakesKeys(bool takesKeys);

    const std::function<void(ScrollPanelAction)> handleAction_;
    ScrollCapturePanel* content_;
    // `frame` moved out of the area it must keep out of.
    QRectF keptOut(const QRectF& frame) const;

    QPoint dragOffset_;
    std::optional<QRectF> keepOut_;
    // Without a compositing manager a translucent window shows black where nothing is painted.
    const bool translucent_;
};
