#pragma once

#include "State/Browse/BrowseViewModel.h"

#include <QAbstractScrollArea>

class ThumbnailLoader;
class QVariantAnimation;

// The strip of small thumbnails under the window's viewer stage: one per picture the viewer
// walks, the focused one kept in the middle, the picked ones marked. Only the thumbnails on screen
// are painted and loaded; a click shows that picture.
class BrowseMiniFilmstripBar : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit BrowseMiniFilmstripBar(BrowseViewModel& vm, QWidget* parent = nullptr);

    static constexpr int barHeight = 68;
    static constexpr double thumbSide = 54;
    static constexpr double spacing = 6;
    static constexpr double horizontalInset = 12;

    // The rectangle of the thumbnail at `index` in viewport coordinates.
    QRectF thumbRect(int index) const;
    int indexAt(QPointF viewportPoint) const;
    // The scroll position that centres the thumbnail at `index`.
    int centredScroll(int index) const;
    ThumbnailLoader& loader() const { return loader_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    void centreFocus(bool animated);

    BrowseViewModel& vm_;
    ThumbnailLoader& loader_;
    QVariantAnimation* scrollAnimation_;
    // The state's own list, never a copy: a folder may hold thousands.
    const BrowseItems& items() const;
};
