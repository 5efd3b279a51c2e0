#pragma once

#include "Views/Common/StudioButton.h"

// A one-click preset: a monospaced title on a card-coloured rounded tile. It has no selected look.
class PresetChip : public StudioButton {
    Q_OBJECT
public:
    explicit PresetChip(const QString& title, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};
