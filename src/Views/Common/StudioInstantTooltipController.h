#pragma once

#include "Models/TooltipPlacement.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

class QWidget;
#include "Views/Common/TooltipPillView.h"

// Every hover hint: one shared floating pill, shown at once, at most one visible. Any click, key
// press or scroll in the application, a window losing activation, moving or resizing hides it;
// those events still reach their targets.
class StudioInstantTooltipController : public QObject {
    Q_OBJECT
public:
    static StudioInstantTooltipController& shared();

    void show(const QUuid& id, const QString& title, const std::optional<QString>& shortcut, QWidget* anchor,
              StudioTooltipEdge preferredEdge, bool forceDark = false);
    // Only the active anchor's tooltip is hidden; a late leave of another control changes nothing.
    void hide(const QUuid& id);
    void hideAll();

    std::optional<QUuid> activeAnchorID() const { return activeAnchorID_; }
    bool isVisible() const;
    // The tooltip window, once made (for placement checks).
    QWidget* panel() const;
    TooltipPillView* pill() const { return pill_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StudioInstantTooltipController();
    void ensurePanel();

    QPointer<TooltipPillView> pill_;
    std::optional<QUuid> activeAnchorID_;
};
