#pragma once

#include <QProxyStyle>

// The application's widget style: the platform's style, with a check box whose box stands out
// from any pane in both appearances (Fusion outlines it in a shade darker than the window, which
// vanishes on the dark panes).
class StudioStyle : public QProxyStyle {
public:
    explicit StudioStyle(const QString& baseStyle);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
