#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class ImageLoader;
class QLabel;
class StudioBorderedButton;

// The capsule a mode shows over its stage while pictures load: a turning busy mark and the count read
// so far; a Cancel button joins it once the load has run for a second. Hidden while nothing loads; it
// keeps itself at the top centre of its parent, over the parent's other children.
class ImageLoadingIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int cancelAfterMilliseconds = 1000;

    ImageLoadingIndicator(ImageLoader& loader, QWidget* parent);

    bool isCancelShown() const;
    static constexpr int topInset = 12;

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
};
