#pragma once

#include "Views/Common/SelectableTile.h"
#include "Views/Common/StudioTheme.h"

// One choice of a row or grid of choices: semibold white on the accent when selected, otherwise
// regular text on a card-coloured (or invisible) rounded rectangle. The whole shape takes clicks.
class ChoiceChip : public SelectableTile {
    Q_OBJECT
public:
    struct Style {
        double fontSize = 11.5;
        double cornerRadius = 7;
        double verticalInset = 6;
        QFont::Weight unselectedWeight = QFont::Normal;
        StudioTheme::Role unselectedText = StudioTheme::Role::primaryText;
        bool unselectedCard = true;
    };
    ChoiceChip(const QString& title, const Style& style, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font() const;

    QString title_;
    Style style_;
};
