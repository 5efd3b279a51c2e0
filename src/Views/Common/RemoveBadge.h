#pragma once

#include "Views/Common/StudioButton.h"

#include <QColor>

// The small round "×" that removes a thumbnail or a marked region; reddens under the pointer.
class RemoveBadge : public StudioButton {
    Q_OBJECT
public:
    explicit RemoveBadge(const QString& label, QWidget* parent = nullptr);
    QColor fillColor() const;
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
