#pragma once

#include <QWidget>

// A card-coloured rounded rectangle behind a row or a summary.
class InspectorCard : public QWidget {
    Q_OBJECT
public:
    explicit InspectorCard(double cornerRadius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
};
