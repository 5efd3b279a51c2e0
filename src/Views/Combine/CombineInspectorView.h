/*
 * Declares the panel that edits the combine settings, with two private ways for data to pass: edit
 * carries a change to the model and refresh brings the model's state back to the controls. The
 * accessors hand out the live widgets, so a click made through them takes the same path as one by
 * the user. The widgets are held as plain pointers and belong to their Qt parents, so they must
 * not be deleted through these members.
 */
#pragma once

#include "Models/Combine/CombineSettings.h"

#include <QScrollArea>

#include <algorithm>
#include <array>
#include <functional>

class BackgroundColorPickerRow;
class CombineViewModel;
class InspectorToggle;
class PixelField;
class QComboBox;
class QLineEdit;
class StudioBorderedButton;
class SelectableTile;
class StudioLabel;
class StudioSegmentedPicker;
class StudioSliderRow;

// The combine mode's inspector: joining method, size matching, margins and look, the title band
// and a summary of the output. Every control writes one field of the settings straight back.
class CombineInspectorView : public QScrollArea {
    Q_OBJECT
public:
    explicit CombineInspectorView(CombineViewModel& vm, QWidget* parent = nullptr);

    // What the custom size fields store for a typed number.
    static int clampedCustomSize(int value) { return std::clamp(value, 32, 16000); }

    SelectableTile* directionTile(CombineDirection direction) const;
    QWidget* columnsBlock() const { return columnsBlock_; }
    StudioLabel* columnsLabel() const { return columnsLabel_; }
    StudioBorderedButton* columnsStepDown() const { return stepDown_; }
    StudioBorderedButton* columnsStepUp() const { return stepUp_; }
    // Accepts 2 to 5, which map to slots 0 to 3. Any other count falls outside the array and at
    // throws std::out_of_range; 1 does too, since -1 becomes a huge unsigned index.
    StudioBorderedButton* quickColumnsButton(int columns) const { return quickColumns_.at(std::size_t(columns - 2)); }
    QComboBox* sizeModePicker() const { return sizeMode_; }
    PixelField* primaryField() const { return primaryField_; }
    PixelField* tileHeightField() const { return tileHeightField_; }
    QWidget* alignmentBlock() const { return alignmentBlock_; }
    StudioLabel* alignmentCaption() const { return alignmentCaption_; }
    StudioSliderRow* marginRow() const { return margin_; }
    StudioSliderRow* spacingRow() const { return spacing_; }
    StudioSliderRow* radiusRow() const { return radius_; }
    InspectorToggle* titleToggle() const { return titleToggle_; }
    QLineEdit* titleField() const { return titleField_; }
    QWidget* titleBlock() const { return titleBlock_; }
    StudioSliderRow* titleSizeRow() const { return titleSize_; }
    StudioLabel* countValue() const { return countValue_; }
    StudioLabel* sizeValue() const { return sizeValue_; }

private:
    void refresh();
    void edit(const std::function<void(CombineSettings&)>& change);

    // A reference, so the model must live longer than this view.
    CombineViewModel& vm_;
    // Indexed by the direction's numeric value; a fourth direction would need a larger array.
    std::array<SelectableTile*, 3> tiles_{};
    // The pointers without an initialiser have no defined value until the constructor sets them,
    // so refresh must not run before that.
    QWidget* columnsBlock_;
    StudioLabel* columnsLabel_;
    StudioBorderedButton* stepDown_;
    StudioBorderedButton* stepUp_;
    std::array<StudioBorderedButton*, 4> quickColumns_{};
    QComboBox* sizeMode_;
    QWidget* customRow_;
    // A width or a height depending on the joining direction; refresh changes its label to suit.
    PixelField* primaryField_;
    PixelField* tileHeightField_;
    QWidget* alignmentBlock_;
    StudioLabel* alignmentCaption_;
    StudioSegmentedPicker* alignment_;
    StudioSliderRow* margin_;
    StudioSliderRow* spacing_;
    StudioSliderRow* radius_;
    BackgroundColorPickerRow* background_;
    InspectorToggle* titleToggle_;
    QWidget* titleBlock_;
    QLineEdit* titleField_;
    StudioSliderRow* titleSize_;
    BackgroundColorPickerRow* titleColor_;
    StudioLabel* countValue_;
    StudioLabel* sizeValue_;
};
