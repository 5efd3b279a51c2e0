#pragma once

#include <QUuid>
#include <QWidget>

#include <functional>

// One pill of the capture action bar: a symbol with an optional title; blue when prominent.
class CaptureActionPillButton final : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString title;  // empty for an icon-only pill
        QString symbol;
        QString tooltipTitle;
        QString shortcutHint;
        bool prominent = false;
    };

    CaptureActionPillButton(Content content, std::function<void()> onTap, QWidget* parent);
    bool isHovered() const { return isHovered_; }
    bool isPressed() const { return isPressed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const Content content_;
    const std::function<void()> onTap_;
    const QUuid tooltipID_ = QUuid::createUuid();
    bool isHovered_ = false;
    bool isPressed_ = false;
};
