#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QFont;

// A row of exclusive segments in one rounded track; the chosen one is filled with the accent.
// Only the user's choice is reported; setCurrentIndex is silent.
class StudioSegmentedPicker : public QWidget {
    Q_OBJECT
public:
    StudioSegmentedPicker(const QStringList& titles, const QFont& font, QWidget* parent = nullptr);

    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    QAbstractButton* segment(int index) const { return segments_.at(std::size_t(index)); }
    int count() const { return int(segments_.size()); }

signals:
    void indexEdited(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QAbstractButton*> segments_;
    int current_ = 0;
};
