#pragma once

#include <QWidget>

#include <vector>

class ChoiceChip;

// Equal segments on an outlined card-coloured track; the selected one is accent-filled.
class SegmentedChoice : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedChoice(const QStringList& titles, QWidget* parent = nullptr);

    // Shows a selection without reporting it.
    void setSelectedIndex(int index);
    const std::vector<ChoiceChip*>& segments() const { return segments_; }

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ChoiceChip*> segments_;
};
