#pragma once

#include <QWidget>

class EditorViewModel;
class SegmentedChoice;
class StudioBorderedButton;
class StudioLabel;
class StudioSliderRow;

// The ruler tool's section: sub-mode, its hint, the smart rulers' edge sensitivity and clearing
// every ruler of the image.
class RulerModePanel : public QWidget {
    Q_OBJECT
public:
    explicit RulerModePanel(EditorViewModel& vm, QWidget* parent = nullptr);

    void refresh();
    SegmentedChoice* modePicker() const { return mode_; }
    StudioLabel* hintLabel() const { return hint_; }
    StudioSliderRow* sensitivity() const { return sensitivity_; }
    StudioBorderedButton* clearButton() const { return clear_; }

private:
    void writeSensitivity(double value);

    EditorViewModel& vm_;
    SegmentedChoice* mode_;
    StudioLabel* hint_;
    StudioSliderRow* sensitivity_;
    StudioBorderedButton* clear_;
};
