/*
 * Declares the panel widget that gathers the crop controls around one editor view model. The view
 * model is held by reference, so it must outlive the panel. The controls are kept as plain
 * pointers with no initialisers, so the constructor has to set each one before an accessor is
 * used. The accessors hand out the controls themselves, not copies of their values.
 */
#pragma once

#include <QWidget>

#include <vector>

class BackgroundColorPickerRow;
class ChoiceChip;
class EditorViewModel;
class PixelField;
class QCheckBox;
class DecimalField;
class StudioBorderedButton;
class StudioSectionHeader;

// The crop tool's settings: aspect presets, the custom ratio, the rectangle in exact pixels, the
// circular option and the thirds grid, then reset and apply.
class CropInspector : public QWidget {
    Q_OBJECT
public:
    explicit CropInspector(EditorViewModel& vm, QWidget* parent = nullptr);

    const std::vector<ChoiceChip*>& presetChips() const { return chips_; }
    QWidget* customRow() const { return customRow_; }
    DecimalField* customXField() const { return customX_; }
    DecimalField* customYField() const { return customY_; }
    StudioBorderedButton* orientationButton() const { return orientation_; }
    // The index must be 0 to 3, the bounds of pixels_; it is not checked here.
    PixelField* pixelField(int index) const { return pixels_[index]; }
    QCheckBox* circularToggle() const { return circular_; }
    BackgroundColorPickerRow* circularBackgroundRow() const { return circularBackground_; }
    QCheckBox* thirdsToggle() const { return thirds_; }
    StudioSectionHeader* header() const { return header_; }

private:
    void refresh();
    void commitPixels(int index, int value);

    EditorViewModel& vm_;
    StudioSectionHeader* header_;
    std::vector<ChoiceChip*> chips_;
    QWidget* customRow_;
    DecimalField* customX_;
    DecimalField* customY_;
    StudioBorderedButton* orientation_;
    PixelField* pixels_[4];
    QCheckBox* circular_;
    BackgroundColorPickerRow* circularBackground_;
    QCheckBox* thirds_;
};
