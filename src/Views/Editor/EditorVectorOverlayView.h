#pragma once

#include <QWidget>

class EditorCanvasView;
class EditorViewModel;
class QPainter;

// The canvas's transparent drawing layer: every vector annotation, live, over the raster the
// canvas shows, then the interaction marks (link preview, text targets, draft blur box, hover mark,
// selection frames and handles, rubber band) at a constant size on screen. Clicks pass through.
class EditorVectorOverlayView : public QWidget {
    Q_OBJECT
public:
    explicit EditorVectorOverlayView(EditorCanvasView* owner);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawSelectionOverlays(QPainter& painter, const EditorViewModel& vm);

    EditorCanvasView* owner_;
};
