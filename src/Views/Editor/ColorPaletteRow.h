#pragma once

#include "Models/RGBAColor.h"

#include <QWidget>

#include <optional>
#include <span>
#include <vector>

class QAbstractButton;
class StudioColorPanelButton;

// A titled, wrapping grid of round swatches ending in the custom-colour button. A swatch is drawn
// chosen only when it equals the colour in all four components, so the colour is never passed
// through an 8-bit QColor on its way here.
class ColorPaletteRow : public QWidget {
    Q_OBJECT
public:
    ColorPaletteRow(const QString& title, std::span<const RGBAColor> colors, QWidget* parent = nullptr);

    // The model's colour; emits nothing.
    void setColor(const RGBAColor& color);
    RGBAColor color() const { return color_; }
    std::optional<std::size_t> selectedIndex() const;
    const std::vector<QAbstractButton*>& swatches() const { return swatches_; }
    StudioColorPanelButton* colorButton() const { return colorButton_; }

signals:
    // A swatch click (also on the chosen one) or each colour the dialog delivers.
    void colorChosen(const RGBAColor& color);

private:
    std::vector<RGBAColor> colors_;
    RGBAColor color_{};
    std::vector<QAbstractButton*> swatches_;
    StudioColorPanelButton* colorButton_;
};
