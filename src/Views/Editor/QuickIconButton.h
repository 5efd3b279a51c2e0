#pragma once

#include "Views/Common/StudioButton.h"

// An icon over a caption on a card-coloured tile; the whole tile takes the click. Tiles placed side
// by side share the row's width.
class QuickIconButton : public StudioButton {
    Q_OBJECT
public:
    QuickIconButton(const QString& title, const QString& systemImage, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString symbol_;
};
