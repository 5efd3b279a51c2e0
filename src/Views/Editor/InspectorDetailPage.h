#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;
class QScrollArea;

// A drill-down page: a back button naming the level above and the page title, a scrolling body
// between two dividers, and a footer that stays in place.
class InspectorDetailPage : public QWidget {
    Q_OBJECT
public:
    InspectorDetailPage(const QString& parent, const QString& title, std::function<void()> back, QWidget* content,
                        QWidget* footer, QWidget* parentWidget = nullptr);

    QAbstractButton* backButton() const { return backButton_; }
    QScrollArea* body() const { return body_; }

private:
    QAbstractButton* backButton_;
    QScrollArea* body_;
};
