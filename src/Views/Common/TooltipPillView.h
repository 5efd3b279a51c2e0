#pragma once

#include "Models/TooltipPlacement.h"

#include <QFont>
#include <QWidget>

#include <optional>

// The content of the tooltip window: a rounded pill with the title and, optionally, the shortcut
// in a small capsule, inside a transparent 10-point margin for its shadow.
class TooltipPillView : public QWidget {
    Q_OBJECT
public:
    explicit TooltipPillView(QWidget* parent = nullptr);

    void configure(const QString& title, const std::optional<QString>& shortcut, bool forceDark);
    QSize intrinsicPillSize() const { return intrinsicPillSize_; }
    QString titleText() const { return titleText_; }
    std::optional<QString> shortcutText() const { return shortcutText_; }
    bool usesDarkLook() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString titleText_;
    std::optional<QString> shortcutText_;
    bool forceDark_ = false;
    QFont titleFont_;
    QFont shortcutFont_;
    QSize intrinsicPillSize_{80, 40};
};
