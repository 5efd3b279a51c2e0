#pragma once

#include "Models/CollageTemplate.h"
#include "Views/Common/SelectableTile.h"

// One template of the grid: its schematic picture over its name; tinted when selected.
class CollageTemplateTile : public SelectableTile {
    Q_OBJECT

public:
    CollageTemplateTile(const CollageTemplate& shown, bool selected, QWidget* parent = nullptr);
    const QString& templateID() const { return shown_.id; }
    QSize sizeHint() const override { return {82, 52 + 4 + 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void selectionChanged() override;

private:
    const QImage& shownPicture();

    CollageTemplate shown_;
    QImage picture_;
    QImage lightPicture_;
};
