#pragma once

#include "Engine/Editor/GeometryPreview.h"

#include <QImage>
#include <QWidget>

// The geometry stage's picture: the displayed image turned about its centre by the pending angle,
// scaled as the card is, over the fill of the uncovered corners and clipped to the card. A view
// transform only: no pixels are rendered for the preview.
class EditorGeometryPreview : public QWidget {
    Q_OBJECT
public:
    explicit EditorGeometryPreview(QWidget* parent = nullptr);
    void setPreview(const QImage& image, const GeometryPreview::Metrics& metrics);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    GeometryPreview::Metrics metrics_;
};
