#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

class CollageViewModel;
class QAbstractButton;
class QGridLayout;
class QScrollArea;
class StudioOverflowMenuButton;
class StudioSectionHeader;
class StudioSegmentedPicker;

// Choosing the template: header with filled/total and a divider reset, category segments, count
// chips (a menu when narrow) and the grid of thumbnails.
class CollageTemplatePane : public QWidget {
    Q_OBJECT

public:
    explicit CollageTemplatePane(CollageViewModel& vm, QWidget* parent = nullptr);
    void refresh();
    const std::vector<QAbstractButton*>& tiles() const { return tiles_; }
    const std::vector<QAbstractButton*>& chips() const { return chips_; }
    StudioSectionHeader* header() const { return header_; }
    StudioSegmentedPicker* categories() const { return categories_; }
    // The height at `width` that shows the header, the filters and `rows` whole rows of the tallest
    // tiles of the catalog, whatever the filters show.
    int heightShowingRows(int rows, int width) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildGrid();
    void placeTiles();
    int tileAreaWidth(int paneWidth) const;
    void refreshCountFilter();

    QPointer<CollageViewModel> vm_;
    StudioSectionHeader* header_;
    StudioSegmentedPicker* categories_;
    QWidget* chipRow_;
    std::vector<QAbstractButton*> chips_;
    StudioOverflowMenuButton* countMenu_;
    QScrollArea* scroll_;
    QWidget* grid_;
    std::vector<QAbstractButton*> tiles_;
    QString gridKey_;
    // The column width and the height of the tallest tile of the catalog at it.
    mutable std::pair<int, int> tallestRow_{-1, 0};
};
