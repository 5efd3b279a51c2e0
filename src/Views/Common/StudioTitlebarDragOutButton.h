#pragma once

#include "Views/Common/DragOutHandleRenderer.h"

#include <QImage>
#include <QPoint>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

// The drag-out handle: press and move 3 points to drag the current output out as a PNG file; a
// plain click explains how to use it. The header band's look by default; the floating dark look
// sits on pinned images, with its hints above it.
class StudioTitlebarDragOutButton : public QWidget {
    Q_OBJECT
public:
    using Payload = std::optional<std::pair<QImage, QString>>;
    using PayloadProvider = std::function<Payload()>;
    // Asks for the payload, which arrives later on the interface thread (a drawing on a worker).
    using PayloadRequest = std::function<void(std::function<void(Payload)> deliver)>;

    explicit StudioTitlebarDragOutButton(QWidget* parent = nullptr,
                                         DragOutHandleVisualStyle style = DragOutHandleVisualStyle::titlebar);

    void setEnabledState(bool enabled);
    bool isEnabledState() const { return enabled_; }
    // A payload that is at hand.
    void setPayloadProvider(PayloadProvider provider);
    // One that is drawn first: the drag starts when it arrives, if the button is still held.
    void setPayloadRequest(PayloadRequest request) { requestPayload_ = std::move(request); }

    // Only the icon, no label (floating look in narrow places).
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }

    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    QUuid tooltipID() const { return tooltipID_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr double dragThreshold = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onDragEnded();
    void showTooltip(const QString& text);

    DragOutHandleVisualStyle style_;
    bool compact_ = false;
    bool enabled_ = true;
    QString tooltipText_;
    void beginDrag(const Payload& payload);

    PayloadRequest requestPayload_;
    // Bumped by each press: a payload that arrives for an earlier press starts no drag.
    quint64 pressGeneration_ = 0;
    QUuid tooltipID_ = QUuid::createUuid();
    bool hovered_ = false;
    bool pressed_ = false;
    std::optional<QPointF> mouseDownPoint_;
    bool didStartDrag_ = false;
};
