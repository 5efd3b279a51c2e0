#pragma once

#include "State/Browse/BrowseViewModel.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class BrowseDisplayCopies;
class QTimer;

// The picture of the viewer stage at its display size: the checkerboard, then the bitmap (or
// the animation's frame due now) turned by the viewer's quarter turns. A still picture is drawn
// from one cached copy per (picture, copy size, turns), so panning and zooming never rescale a
// large bitmap per frame; the stored bitmap itself never changes.
class BrowseStageImageView : public QWidget {
    Q_OBJECT
public:
    explicit BrowseStageImageView(QWidget* parent = nullptr);

    void setPicture(const QImage& image, BrowseAnimation animation, int quarterTurns);
    // A fitted picture is drawn from a copy of exactly its display size. A zoomed one shown smaller
    // than itself is drawn from the nearest halving of it that is at least as large, so the steps of
    // a zoom gesture reuse one copy instead of rescaling the whole picture each.
    void setFitted(bool fitted);
    // The frame shown now: 0 for a still picture.
    int currentFrameIndex() const { return frameIndex_; }
    // How many display-size copies of a still picture were made so far (smooth ones; the quick
    // stand-in of a large picture is not counted).
    int displayCopiesMade() const { return copiesMade_; }
    // Pictures larger than this (a 4K frame and up) are scaled for display off the interface thread;
    // a quick unsmoothed copy stands in until the smooth one is there.
    static constexpr qint64 scaledElsewhereFromPixels = 8'000'000;
    // Makes on another thread the copy a fitted, unturned `image` is drawn from at `pixels` (device
    // pixels), so that showing it next costs no scaling here. The last two made are kept.
    void prepareFitted(const QImage& image, QSize pixels);
    // How many shown pictures were drawn from a prepared copy, and how many such copies wait.
    int preparedCopiesUsed() const { return preparedUsed_; }
    std::size_t preparedCopies() const { return prepared_.size(); }
    // The frame clock's time in seconds; tests set their own and call advanceAnimation().
    std::function<double()> uptime;
    void advanceAnimation();

signals:
    void frameChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const QPixmap& displayCopy();
    // Takes a smooth copy made on another thread, when it still stands for a copy kept here.
    void takeSmoothCopy(const QImage& copy, qint64 image, QSize size, int turns);
    void takePreparedCopy(const QImage& copy, qint64 image, QSize size);

    QImage image_;
    BrowseAnimation animation_;
    int turns_ = 0;
    bool fitted_ = true;
    int frameIndex_ = 0;
    double startTime_ = 0;
    QTimer* frameTimer_;
    BrowseDisplayCopies* copies_;
    // The still picture turned and, when shown smaller, scaled down (device pixels).
    struct Copy {
        QPixmap pixmap;
        qint64 image = 0;
        QSize size;
        int turns = -1;
        bool quick = false;  // the unsmoothed stand-in; the smooth copy is being made
        bool matches(qint64 otherImage, QSize otherSize, int otherTurns) const {
            return image == otherImage && size == otherSize && turns == otherTurns;
        }
    };
    void keepPrepared(Copy copy);
    Copy current_;
    // The copy used before, of the same picture: a zoom back and forth across a halving keeps both.
    Copy previous_;
    // Copies of pictures about to be shown (the viewer's neighbours), newest last.
    std::vector<Copy> prepared_;
    std::vector<std::pair<qint64, QSize>> preparing_;
    int copiesMade_ = 0;
    int preparedUsed_ = 0;
};
