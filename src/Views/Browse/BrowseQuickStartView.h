#pragma once

#include <QWidget>

#include <vector>

class BrowseViewModel;
class StudioBorderedButton;
class StudioButton;

// The welcome card of the browser while no folder is open: how to begin, the first four
// favourite places as buttons and the button that opens a folder or picture.
class BrowseQuickStartView : public QWidget {
    Q_OBJECT
public:
    explicit BrowseQuickStartView(BrowseViewModel& vm, QWidget* parent = nullptr);

    static constexpr int maximumCardWidth = 500;
    static constexpr int padding = 36;

    std::vector<StudioButton*> favouriteButtons() const { return favourites_; }
    StudioBorderedButton* openButton() const { return open_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildFavourites();

    BrowseViewModel& vm_;
    QWidget* favouriteRow_;
    std::vector<StudioButton*> favourites_;
    StudioBorderedButton* open_;
};
