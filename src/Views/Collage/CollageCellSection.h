#pragma once

#include <QPointer>
#include <QWidget>

class CollageViewModel;
class StudioSectionHeader;
class StudioSliderRow;

// The selected cell's tools: zoom, quarter turns, mirrors, replace, reset and remove.
class CollageCellSection : public QWidget {
    Q_OBJECT

public:
    explicit CollageCellSection(CollageViewModel& vm, QWidget* parent = nullptr);
    // Shows the section for the selected filled cell, hides it otherwise.
    void refresh();
    int cellIndex() const { return index_; }
    StudioSliderRow* zoomRow() const { return zoom_; }

private:
    QPointer<CollageViewModel> vm_;
    int index_ = -1;
    StudioSectionHeader* header_;
    StudioSliderRow* zoom_;
};
