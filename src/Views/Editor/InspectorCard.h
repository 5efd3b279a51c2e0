#pragma once

#include <QWidget>

// A card-coloured rounded rectangle behind a row, 10 points inside its edges.
class InspectorCard : public QWidget {
    Q_OBJECT
public:
    explicit InspectorCard(double cornerRadius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
};
