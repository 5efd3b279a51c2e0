#pragma once

#include "Models/ExportOptions.h"

#include <QWidget>

class BackgroundColorPickerRow;
class QCheckBox;
class QLabel;
class QSlider;
class StudioSegmentedPicker;

// Edits one set of export options: the format picker and a card with the controls that apply to
// the chosen format and to transparency. It keeps no options of its own: every edit is reported
// at once and the embedder answers with setOptions. Shared by the export sheet and the settings
// window's save tab.
class ExportFormatOptionsView : public QWidget {
    Q_OBJECT
public:
    explicit ExportFormatOptionsView(bool showBackgroundPickerForJPEG = true, bool compact = false,
                                     QWidget* parent = nullptr);

    const ExportOptions& options() const { return options_; }
    void setOptions(const ExportOptions& options);
    void setShowBackgroundPickerForJPEG(bool show);
    // Looked up again each time the view is shown, so a pngquant installed meanwhile is noticed.
    bool pngQuantAvailable() const { return pngQuantAvailable_; }

    // The controls, for the embedders' tests.
    StudioSegmentedPicker* formatPicker() const { return formatPicker_; }
    StudioSegmentedPicker* webpModePicker() const { return webpModePicker_; }
    QCheckBox* pngQuantToggle() const { return pngQuantToggle_; }
    QCheckBox* alphaToggle() const { return alphaToggle_; }
    QSlider* qualitySlider() const;
    QSlider* pngQuantQualitySlider() const;
    QLabel* qualityValueLabel() const;
    BackgroundColorPickerRow* fillColorRow() const { return fillColorRow_; }
    QWidget* pngQuantWarning() const { return pngQuantWarning_; }
    QWidget* jpegNote() const { return jpegNote_; }

    // What dragging a quality slider stores: steps of 0.02 within the range.
    static double snappedQuality(double proposed, double lower, double upper);
    // Spacing and type sizes of the normal and the compact look.
    struct Metrics;

signals:
    void optionsEdited(const ExportOptions& options);

protected:
    void showEvent(QShowEvent* event) override;

private:
    class QualitySlider;
    QualitySlider* makeQualitySlider(const Metrics& m, double ExportOptions::*field, QWidget* parent);
    void edit(const std::function<void(ExportOptions&)>& change);
    void refresh();

    ExportOptions options_;
    bool showBackgroundPickerForJPEG_;
    bool compact_;
    bool pngQuantAvailable_;
    StudioSegmentedPicker* formatPicker_;
    QWidget* pngSection_;
    QCheckBox* pngQuantToggle_;
    QualitySlider* pngQuantSlider_;
    QWidget* pngQuantWarning_;
    QWidget* webpSection_;
    StudioSegmentedPicker* webpModePicker_;
    QualitySlider* qualitySlider_;
    QWidget* jpegNote_;
    QCheckBox* alphaToggle_;
    BackgroundColorPickerRow* fillColorRow_;
};
