#pragma once

#include <QWidget>

#include <vector>

class BackgroundColorPickerRow;
class EditorViewModel;
class QCheckBox;
class QuickIconButton;
class StudioBorderedButton;
class StudioSliderRow;

// The rotate tool's panel: quarter and half turns applied at once, and a free angle set up with a
// slider and presets, the canvas rule and the corner fill, then applied.
class RotateInspector : public QWidget {
    Q_OBJECT
public:
    explicit RotateInspector(EditorViewModel& vm, QWidget* parent = nullptr);

    static constexpr double presetAngles[] = {-45, -15, 0, 15, 45};
    // "0°", otherwise the signed whole angle ("+15°", "-45°").
    static QString presetLabel(double angle);

    const std::vector<QuickIconButton*>& quickButtons() const { return quick_; }
    StudioSliderRow* angleRow() const { return angle_; }
    const std::vector<StudioBorderedButton*>& presetButtons() const { return presets_; }
    QCheckBox* keepSizeToggle() const { return keepSize_; }
    BackgroundColorPickerRow* backgroundRow() const { return background_; }
    StudioBorderedButton* applyButton() const { return apply_; }

private:
    void refresh();

    EditorViewModel& vm_;
    std::vector<QuickIconButton*> quick_;
    StudioSliderRow* angle_;
    std::vector<StudioBorderedButton*> presets_;
    QCheckBox* keepSize_;
    BackgroundColorPickerRow* background_;
    StudioBorderedButton* apply_ = nullptr;
};
