#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class BackgroundColorPickerRow;
class CollageCellSection;
class CollageTemplatePane;
class CollageViewModel;
class PixelField;
class QAbstractButton;
class QScrollArea;
class StudioSectionHeader;
class StudioSliderRow;

// The collage inspector: canvas size and style, the selected cell's tools, and the template pane,
// which always keeps the room for two whole rows of templates (at least the last 230 points). It
// holds no collage state of its own.
class CollageInspectorView : public QWidget {
    Q_OBJECT

public:
    explicit CollageInspectorView(CollageViewModel& vm, QWidget* parent = nullptr);

    void refresh();
    const std::vector<QAbstractButton*>& presetButtons() const { return presetButtons_; }
    PixelField* widthField() const { return width_; }
    PixelField* heightField() const { return height_; }
    StudioSliderRow* marginRow() const { return margin_; }
    StudioSliderRow* spacingRow() const { return spacing_; }
    StudioSliderRow* radiusRow() const { return radius_; }
    BackgroundColorPickerRow* backgroundRow() const { return background_; }
    CollageCellSection* cellSection() const { return cellSection_; }
    CollageTemplatePane* templatePane() const { return templatePane_; }
    QScrollArea* parameterArea() const { return scroll_; }

    static constexpr double reservedTemplateHeight = 230;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void writeSize(bool width, int value);
    void layoutPanes();
    void revealCellSection();
    void settleParameters();
    int parameterHeightWithin(int available);

    QPointer<CollageViewModel> vm_;
    QScrollArea* scroll_;
    QWidget* parameters_;
    StudioSectionHeader* sizeHeader_;
    std::vector<QAbstractButton*> presetButtons_;
    PixelField* width_;
    PixelField* height_;
    StudioSliderRow* margin_;
    StudioSliderRow* spacing_;
    StudioSliderRow* radius_;
    BackgroundColorPickerRow* background_;
    QWidget* cellDivider_;
    CollageCellSection* cellSection_;
    CollageTemplatePane* templatePane_;
    // The cell whose section was last brought into view, and whether a newly chosen one still waits
    // for a laid-out pane.
    std::optional<int> revealedCell_;
    bool revealPending_ = false;
};
