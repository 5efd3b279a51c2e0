#pragma once

#include <QWidget>

// The 72-point rounded plate that heads an empty page, with a symbol in the accent colour in its
// middle.
class SymbolPlate : public QWidget {
public:
    SymbolPlate(const QString& symbol, double symbolSide, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double symbolSide_;
};
