#pragma once

#include "Models/TooltipPlacement.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

class QWidget;

// Gives a widget an instant hover hint: shown at once when the pointer enters, hidden when it
// leaves, when the widget hides or leaves its window. Owned by the widget.
class InstantTooltip : public QObject {
    Q_OBJECT
public:
    static InstantTooltip* attach(QWidget* widget, const QString& title, const std::optional<QString>& shortcut = {},
                                  StudioTooltipEdge edge = StudioTooltipEdge::bottom);
    // The tooltip already attached to a widget, if any.
    static InstantTooltip* of(const QWidget* widget);

    // A new title re-measures and re-places a visible pill in place.
    void setTitle(const QString& title);
    void setShortcut(const std::optional<QString>& shortcut);
    QString title() const { return title_; }
    std::optional<QString> shortcut() const { return shortcut_; }
    QUuid anchorID() const { return anchorID_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InstantTooltip(QWidget* widget, const QString& title, const std::optional<QString>& shortcut,
                   StudioTooltipEdge edge);
    void showNow();

    QPointer<QWidget> widget_;
    QString title_;
    std::optional<QString> shortcut_;
    StudioTooltipEdge edge_;
    QUuid anchorID_ = QUuid::createUuid();
    bool hovering_ = false;
};
