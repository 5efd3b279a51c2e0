#pragma once

#include "Views/Common/StudioButton.h"

#include <QColor>
#include <QFont>
#include <QString>

// The small bordered button of the zoom group and the bars: rounded, card-filled, outlined.
class StudioBorderedButton : public StudioButton {
    Q_OBJECT
public:
    explicit StudioBorderedButton(QWidget* parent = nullptr);

    // The symbol side of the inspectors' icon buttons (the editor's turn and flip tiles too).
    static constexpr int inspectorSymbolSide = 18;

    void setSymbol(const QString& symbol);
    // A symbol side in whole points instead of the one that goes with the label font.
    void setSymbolSide(int side) {
        symbolSide_ = side;
        updateGeometry();
        update();
    }
    double symbolSide() const;
    void setLabel(const QString& text);
    void setLabelFont(const QFont& font) {
        labelFont_ = font;
        updateGeometry();
        update();
    }
    void setTextColor(const QColor& color);
    void setMinimumContentWidth(int width) {
        minContentWidth_ = width;
        updateGeometry();
    }
    void setTint(const QColor& tint) {
        tint_ = tint;
        update();
    }
    // The filled accent style of a default action: accent background, white text.
    void setProminent(bool prominent) {
        prominent_ = prominent;
        update();
    }
    QString label() const { return label_; }
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QString label_;
    QFont labelFont_;
    QColor textColor_;
    QColor tint_;
    int minContentWidth_ = 0;
    int symbolSide_ = 0;
    bool prominent_ = false;
};
