#pragma once

#include "Models/Browse/BrowseFileItem.h"
#include "Models/Browse/BrowseImageMetadata.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class StudioBorderedButton;
class StudioButton;

// The floating card with the facts of one picture: name, format, size, file size, colour, date,
// folder and camera details. It reads nothing itself; its two buttons run the host's actions.
class BrowseInfoHUDView : public QWidget {
    Q_OBJECT
public:
    BrowseInfoHUDView(std::function<void()> onClose, std::function<void()> onReveal, QWidget* parent = nullptr);

    void setContent(const BrowseFileItem& item, const std::optional<BrowseImageMetadata>& metadata);

    static constexpr int cardWidth = 282;
    // Room around the card for its shadow: the widget is this much larger on every side.
    static constexpr int shadowMargin = 18;

    // The rows as shown: "label: value" for tests and accessibility.
    QStringList shownRows() const;
    bool isShowingLoadingRow() const;
    StudioButton* closeButton() const { return close_; }
    StudioBorderedButton* revealButton() const { return reveal_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildBody();

    std::function<void()> onClose_;
    std::function<void()> onReveal_;
    std::optional<BrowseFileItem> item_;
    std::optional<BrowseImageMetadata> metadata_;
    QLabel* title_;
    QLabel* badge_;
    StudioButton* close_;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodySlot_;
    StudioBorderedButton* reveal_;
};
