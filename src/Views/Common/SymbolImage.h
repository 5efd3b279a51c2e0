#pragma once

#include "Views/Common/StudioTheme.h"

#include <QWidget>

// A symbol drawn at a fixed side in a theme colour.
class SymbolImage : public QWidget {
    Q_OBJECT
public:
    SymbolImage(const QString& symbol, int side, StudioTheme::Role role, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    StudioTheme::Role role_;
};
