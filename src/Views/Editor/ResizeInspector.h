/*
 * Declares the resize panel as a widget built around a view model held by reference. The
 * constructor takes the model and the usual parent, and the accessors hand out the child controls
 * as plain pointers or a read-only list. The private refresh() takes no arguments, so what it
 * needs has to come from the members.
 */
#pragma once

#include <QWidget>

#include <vector>

class EditorViewModel;
class PixelField;
class PresetChip;
class QCheckBox;
class QComboBox;
class SegmentedChoice;
class StudioLabel;
class StudioSliderRow;

// The resize tool's panel: current and target size, pixels or percent, six presets, the
// never-enlarge switch and the resampling method, then apply.
class ResizeInspector : public QWidget {
    Q_OBJECT
public:
    explicit ResizeInspector(EditorViewModel& vm, QWidget* parent = nullptr);

    QWidget* sizeCard() const { return sizeCard_; }
    StudioLabel* currentSize() const { return currentSize_; }
    StudioLabel* targetSize() const { return targetSize_; }
    SegmentedChoice* modeSwitch() const { return modes_; }
    StudioSliderRow* percentRow() const { return percent_; }
    QWidget* pixelInput() const { return pixelInput_; }
    PixelField* widthField() const { return width_; }
    PixelField* heightField() const { return height_; }
    QCheckBox* aspectToggle() const { return aspect_; }
    const std::vector<PresetChip*>& presetChips() const { return presets_; }
    QCheckBox* noEnlargeToggle() const { return noEnlarge_; }
    QComboBox* methodPicker() const { return method_; }

private:
    void refresh();

    // Held by reference and never rebound, so the model has to outlive the panel.
    EditorViewModel& vm_;
    // These pointers have no initialisers, so the constructor has to set each of them before an
    // accessor may be used.
    QWidget* sizeCard_;
    StudioLabel* currentSize_;
    StudioLabel* targetSize_;
    SegmentedChoice* modes_;
    StudioSliderRow* percent_;
    QWidget* pixelInput_;
    QWidget* sizeInput_;
    PixelField* width_;
    PixelField* height_;
    QCheckBox* aspect_;
    std::vector<PresetChip*> presets_;
    QCheckBox* noEnlarge_;
    QComboBox* method_;
};
