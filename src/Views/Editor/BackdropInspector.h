/*
 * Declares a panel that holds no backdrop state of its own: the view model has the values, and the
 * widgets show them. The accessors expose the child widgets for use from outside, while changes
 * run through the private write() and come back through refresh(). The view model is held by
 * reference and must outlive the panel.
 */
#pragma once

#include "Models/Editor/BackdropConfig.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class BackgroundColorPickerRow;
class EditorViewModel;
class QCheckBox;
class QComboBox;
class SegmentedChoice;
class StudioBorderedButton;
class StudioButton;
class StudioColorPanelButton;
class StudioLabel;
class StudioSliderRow;

// The backdrop tool's panel: on/off, canvas ratio, margin, corners, shadow and the fill (built-in or
// custom gradient, solid colour, picture). Every change is one "调整背景" step of the document.
class BackdropInspector : public QWidget {
    Q_OBJECT
public:
    // Asks the user for a picture; none when cancelled.
    using ImageChooser = std::function<std::optional<QUrl>(QWidget* parent)>;

    explicit BackdropInspector(EditorViewModel& vm, QWidget* parent = nullptr);
    // Replaces the file panel used by the picture button. The chooser must be callable, because
    // the click handler invokes it without a check and an empty std::function throws.
    void setImageChooser(ImageChooser chooser) { chooseImage_ = std::move(chooser); }

    // The values are indices into sliders_, so their order must match the slider table in the
    // source file; a new row needs an entry at the same position in both.
    enum class Slider { padding, innerCorner, outerCorner, shadow, angle };
    StudioSliderRow* slider(Slider which) const { return sliders_[std::size_t(which)]; }
    QCheckBox* enabledSwitch() const { return enabled_; }
    QWidget* offHint() const { return offHint_; }
    QWidget* onSection() const { return on_; }
    QComboBox* aspectPicker() const { return aspect_; }
    SegmentedChoice* styleSwitch() const { return style_; }
    QWidget* gradientSection() const { return gradient_; }
    const std::vector<StudioButton*>& presetTiles() const { return tiles_; }
    StudioButton* customTile() const { return customTile_; }
    bool isPresetTileSelected(std::size_t index) const;
    bool isCustomTileHighlighted() const;
    QWidget* customEditor() const { return customEditor_; }
    StudioColorPanelButton* startColorButton() const { return start_; }
    StudioColorPanelButton* endColorButton() const { return end_; }
    BackgroundColorPickerRow* solidRow() const { return solid_; }
    StudioBorderedButton* pictureButton() const { return picture_; }
    QWidget* gradientActions() const { return gradientActions_; }
    StudioBorderedButton* reverseButton() const { return reverse_; }
    StudioBorderedButton* randomButton() const { return random_; }

    // The picture button's title: the file's name, or the invitation to choose one.
    static QString pictureTitle(const BackdropConfig& backdrop);

private:
    void refresh();
    // Applies one mutation to the backdrop through the view model; the widgets follow when it
    // reports the document change.
    void write(const std::function<void(BackdropConfig&)>& mutate);

    EditorViewModel& vm_;
    ImageChooser chooseImage_;
    QCheckBox* enabled_;
    QWidget* offHint_;
    QWidget* on_;
    QComboBox* aspect_;
    // In the order of Slider, with the angle row included although it sits in the custom editor.
    std::vector<StudioSliderRow*> sliders_;
    SegmentedChoice* style_;
    QWidget* gradient_;
    // The preset tiles only, in preset order; customTile_ is kept apart.
    std::vector<StudioButton*> tiles_;
    StudioButton* customTile_;
    QWidget* customEditor_;
    StudioColorPanelButton* start_;
    StudioColorPanelButton* end_;
    BackgroundColorPickerRow* solid_;
    StudioBorderedButton* picture_;
    QWidget* gradientActions_;
    StudioBorderedButton* reverse_;
    StudioBorderedButton* random_;
};
