#pragma once

#include <QWidget>

#include <vector>

class BackgroundColorPickerRow;
class EditorViewModel;
class QCheckBox;
class StudioBorderedButton;
class StudioLabel;
class StudioSliderRow;

// The straighten tool's panel: the correction angle by slider, nudges or a line drawn on the
// canvas, cropping or filling the uncovered corners, the size the crop leaves, then apply.
class StraightenInspector : public QWidget {
    Q_OBJECT
public:
    explicit StraightenInspector(EditorViewModel& vm, QWidget* parent = nullptr);

    struct Nudge {
        double step;
        const char* label;
    };
    static constexpr Nudge nudges[] = {{-1, "-1°"}, {-0.1, "-0.1°"}, {0, "0°"}, {0.1, "+0.1°"}, {1, "+1°"}};

    StudioSliderRow* angleRow() const { return angle_; }
    const std::vector<StudioBorderedButton*>& nudgeButtons() const { return nudgeButtons_; }
    QCheckBox* autoCropToggle() const { return autoCrop_; }
    QCheckBox* gridToggle() const { return grid_; }
    QWidget* readout() const { return readout_; }
    StudioLabel* readoutValue() const { return readoutValue_; }
    BackgroundColorPickerRow* backgroundRow() const { return background_; }
    StudioBorderedButton* applyButton() const { return apply_; }

private:
    void refresh();

    EditorViewModel& vm_;
    StudioSliderRow* angle_;
    std::vector<StudioBorderedButton*> nudgeButtons_;
    QCheckBox* autoCrop_;
    QCheckBox* grid_;
    QWidget* readout_;
    QWidget* cropOrFill_;
    StudioLabel* readoutValue_;
    BackgroundColorPickerRow* background_;
    StudioBorderedButton* apply_ = nullptr;
};
