#pragma once

#include <QWidget>

#include <functional>
#include <optional>

// The 6-point handle on the inspector's left edge. Dragging left widens the inspector; the drag
// is measured against the pointer's screen position at its start; a double click restores the
// default width.
class StudioPanelSplitter : public QWidget {
    Q_OBJECT
public:
    explicit StudioPanelSplitter(QWidget* parent = nullptr);

    void setLimits(double minWidth, double maxWidth, double defaultWidth);
    void setWidthAccess(std::function<double()> getWidth, std::function<void(double)> setWidth);

    bool isDragging() const { return dragging_; }
    bool isHovered() const { return hovered_; }

    // New width for a drag, or none when it moves by less than one point.
    static std::optional<double> dragWidth(double startWidth, double startScreenX, double screenX, double currentWidth,
                                           double minWidth, double maxWidth);

    static constexpr int handleWidth = 6;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double minWidth_ = 264;
    double maxWidth_ = 480;
    double defaultWidth_ = 316;
    std::function<double()> getWidth_ = [] { return 316.0; };
    std::function<void(double)> setWidth_ = [](double) {};
    bool hovered_ = false;
    bool dragging_ = false;
    double dragStartScreenX_ = 0;
    double dragStartWidth_ = 316;
};
