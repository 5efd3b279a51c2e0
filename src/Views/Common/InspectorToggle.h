#pragma once

#include <QCheckBox>

class StudioLabel;

// A switch whose title wraps onto further lines instead of widening the panel; the whole row
// takes clicks.
class InspectorToggle : public QCheckBox {
    Q_OBJECT
public:
    InspectorToggle(const QString& title, const QFont& font, QWidget* parent = nullptr);

    QString title() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void resizeEvent(QResizeEvent* event) override;

private:
    int indent() const;

    StudioLabel* label_;
};
