#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class ImageLoader;
class QLabel;
class StudioBorderedButton;

// The capsule a mode shows over its stage while pictures load: a turning busy mark and the count read
// so far; a Cancel button joins it once the load has run for a second. Hidden while nothing loads; it
// keeps itself centred at the top (or the bottom) of its parent, over the parent's other children.
class ImageLoadingIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int cancelAfterMilliseconds = 1000;

    // Where it sits: at the bottom where the top of the stage holds what must stay readable.
    enum class Edge { top, bottom };

    ImageLoadingIndicator(ImageLoader& loader, QWidget* parent, Edge edge = Edge::top);

    bool isCancelShown() const;
    static constexpr int edgeInset = 12;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();

    QPointer<ImageLoader> loader_;
    QLabel* text_;
    StudioBorderedButton* cancel_;
    QTimer cancelDelay_;
    QTimer spin_;
    int angle_ = 0;
    Edge edge_;
};
