#pragma once

#include "Models/Capture/WindowCaptureShadowStyle.h"
#include "Views/Common/SelectableTile.h"

// One choice of the window-capture style: a small drawing of a captured window in that style,
// its title and a selection mark. It only reports the click; its owner says whether it is chosen.
class WindowShadowStyleCard : public SelectableTile {
    Q_OBJECT

public:
    explicit WindowShadowStyleCard(WindowCaptureShadowStyle style, QWidget* parent = nullptr);

    WindowCaptureShadowStyle style() const { return style_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPreview(QPainter& painter, const QRectF& box) const;
    void paintMiniWindow(QPainter& painter, const QRectF& box) const;

    const WindowCaptureShadowStyle style_;
};
