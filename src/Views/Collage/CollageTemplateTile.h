#pragma once

#include "Models/Collage/CollageTemplate.h"
#include "Views/Common/SelectableTile.h"

// One template of the grid: its schematic picture over its name; tinted when selected.
class CollageTemplateTile : public SelectableTile {
    Q_OBJECT

public:
    CollageTemplateTile(const CollageTemplate& shown, bool selected, QWidget* parent = nullptr);
    const QString& templateID() const { return shown_.id; }
    QSize sizeHint() const override { return {82, pictureHeight + 16}; }
    // The height a tile `width` wide needs: the picture over its name, wrapped onto more lines where
    // one is too narrow.
    int heightForWidth(int width) const override;
    // The same for any name, so a pane can size itself for the tallest tile before it shows it.
    static int heightFor(const QString& name, int width);
    bool showsWholeName() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void selectionChanged() override;

private:
    static constexpr int pictureHeight = 52 + 4;
    QRect nameNeeded(int width) const;
    const QImage& shownPicture();

    CollageTemplate shown_;
    QImage picture_;
    QImage lightPicture_;
};
