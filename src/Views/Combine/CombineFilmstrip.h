#pragma once

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QUuid>

#include <optional>

class CombineFilmstripCard;
class CombineViewModel;
class QAbstractButton;

// The row of picture cards under the combine preview, in output order, with the dashed add tile
// at its end. Dragging a card sideways reorders the list live, one move per change of slot.
class CombineFilmstrip : public QScrollArea {
    Q_OBJECT
public:
    explicit CombineFilmstrip(CombineViewModel& vm, QWidget* parent = nullptr);

    // A card's drag, in the row's coordinates (x of the press and of the pointer now).
    void handleFilmstripDragChanged(const QUuid& itemID, double startX, double currentX);
    void handleFilmstripDragEnded();

    const std::optional<QUuid>& draggingItemID() const { return draggingItemID_; }
    double dragGrabOffsetX() const { return dragGrabOffsetX_; }
    double dragFloatingLeftX() const { return dragFloatingLeftX_; }
    CombineFilmstripCard* card(const QUuid& id) const { return cards_.value(id); }
    QWidget* row() const { return row_; }
    QAbstractButton* addTile() const { return addTile_; }
    QWidget* floatingCopy() const { return floating_; }

    static constexpr int stripHeight = 82;

private:
    void refresh();

    QPointer<CombineViewModel> vm_;
    QWidget* row_;
    QAbstractButton* addTile_;
    QWidget* floating_;
    QHash<QUuid, CombineFilmstripCard*> cards_;
    std::optional<QUuid> draggingItemID_;
    double dragGrabOffsetX_ = 0;
    double dragFloatingLeftX_ = 0;
};
