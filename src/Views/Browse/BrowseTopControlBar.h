#pragma once

#include <QWidget>

#include <vector>

class BrowseViewModel;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class StudioBorderedButton;
class StudioButton;
class StudioFixedBarContainer;

// The browser's top bar: sidebar, up, the viewer's grid and drag-mode buttons, the clickable
// path, the file-name filter (only when the bar is wide), the sort menu, full screen and the
// information card. Rebuilt from the state object; every control calls it.
class BrowseTopControlBar : public QWidget {
    Q_OBJECT
public:
    explicit BrowseTopControlBar(BrowseViewModel& vm, QWidget* parent = nullptr);

    // Moves the keyboard into the filter field (a no-op while the field is hidden).
    void focusFilterField();
    bool isWide() const;

    StudioFixedBarContainer* container() const { return container_; }
    StudioBorderedButton* sidebarButton() const { return sidebar_; }
    StudioBorderedButton* upButton() const { return up_; }
    StudioBorderedButton* gridButton() const { return grid_; }
    StudioBorderedButton* dragModeButton() const { return dragMode_; }
    StudioBorderedButton* sortButton() const { return sort_; }
    StudioBorderedButton* fullscreenButton() const { return fullscreen_; }
    StudioBorderedButton* infoButton() const { return info_; }
    QWidget* filterField() const { return filterField_; }
    QLineEdit* filterEdit() const { return filterEdit_; }
    StudioButton* filterClearButton() const { return filterClear_; }
    QWidget* breadcrumbs() const { return breadcrumbs_; }
    // The path's buttons in order, and the placeholder text while no folder is open.
    std::vector<StudioButton*> breadcrumbButtons() const;
    // Fills the sort menu as it opens.
    void buildSortMenu(QMenu& menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void rebuildBreadcrumbs();

    BrowseViewModel& vm_;
    StudioFixedBarContainer* container_;
    StudioBorderedButton* sidebar_;
    StudioBorderedButton* up_;
    StudioBorderedButton* grid_;
    StudioBorderedButton* dragMode_;
    QWidget* breadcrumbs_;
    QHBoxLayout* breadcrumbLayout_;
    QWidget* filterField_;
    QLineEdit* filterEdit_;
    StudioButton* filterClear_;
    StudioBorderedButton* sort_;
    StudioBorderedButton* fullscreen_;
    StudioBorderedButton* info_;
    double measuredWidth_ = 0;
};
