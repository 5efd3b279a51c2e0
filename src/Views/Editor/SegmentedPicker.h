#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QAbstractButton;

// A row of equal segments with one chosen; its title is not shown but names it for accessibility.
// Setting the index from the model emits nothing; every click emits, also on the chosen segment.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QString& title, const QStringList& labels, QWidget* parent = nullptr);

    void setCurrentIndex(int index);
    int currentIndex() const { return current_; }
    const std::vector<QAbstractButton*>& segments() const { return segments_; }

signals:
    void segmentClicked(int index);

private:
    std::vector<QAbstractButton*> segments_;
    int current_ = -1;
};
