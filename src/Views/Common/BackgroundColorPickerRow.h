#pragma once

#include "Models/RGBAColor.h"

#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class StudioColorPanelButton;

// A titled row of fixed swatches (transparent, white, light grey, dark grey, black) and a colour
// button for any other colour.
class BackgroundColorPickerRow : public QWidget {
    Q_OBJECT
public:
    struct Preset {
        QString label;
        RGBAColor color;
    };
    BackgroundColorPickerRow(const QString& title, bool includeTransparent = true, QWidget* parent = nullptr);

    static std::vector<Preset> presets(bool includeTransparent);
    void setColor(const RGBAColor& color);
    RGBAColor color() const { return color_; }
    // Index of the selected preset: an exact match of all four components.
    std::optional<std::size_t> selectedPreset() const;
    const std::vector<QAbstractButton*>& presetButtons() const { return presetButtons_; }

signals:
    void colorEdited(const RGBAColor& color);

private:
    void write(const RGBAColor& color);

    RGBAColor color_ = RGBAColor::white();
    std::vector<Preset> presets_;
    std::vector<QAbstractButton*> presetButtons_;
    StudioColorPanelButton* colorButton_;
};
