#pragma once

#include "Models/RGBAColor.h"
#include "Views/Common/StudioButton.h"

// A round swatch in a rainbow ring; clicking it opens the colour dialog on its colour.
class StudioColorPanelButton : public StudioButton {
    Q_OBJECT
public:
    explicit StudioColorPanelButton(bool supportsOpacity = false, double size = 22, QWidget* parent = nullptr);

    void setColor(const RGBAColor& color);
    RGBAColor color() const { return color_; }
    QSize sizeHint() const override;
    // What the dialog's colour becomes in this swatch: alpha kept only with opacity.
    static RGBAColor written(const RGBAColor& received, bool supportsOpacity);
    QColor innerFill() const;

signals:
    void colorEdited(const RGBAColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RGBAColor color_;
    bool supportsOpacity_;
    double size_;
};
