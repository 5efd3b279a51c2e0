#pragma once

#include "Models/CollageTemplate.h"
#include "Views/Common/StudioButton.h"

// One template of the grid: its schematic picture over its name; tinted when selected.
class CollageTemplateTile : public StudioButton {
    Q_OBJECT

public:
    CollageTemplateTile(const CollageTemplate& shown, bool selected, QWidget* parent = nullptr);
    const QString& templateID() const { return id_; }
    bool isSelectedTemplate() const { return selected_; }
    QSize sizeHint() const override { return {82, 52 + 4 + 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& shownPicture();

    QString id_;
    QString name_;
    QImage picture_;
    QImage lightPicture_;
    bool selected_;
};
