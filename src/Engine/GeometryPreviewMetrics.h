#pragma once

#include "Models/ActiveEditorTool.h"
#include "Models/RGBAColor.h"

#include <QSizeF>

// What the editor's geometry stage shows for a pending rotation or straightening: the preview
// canvas, the picture's turn about its centre (clockwise on screen) and the fill of the corners
// the turn uncovers. The page only transforms the picture; no pixels are rendered for it.
struct GeometryPreviewMetrics {
    QSizeF canvas;
    double angle = 0;
    RGBAColor fillColor = RGBAColor::transparent();

    struct Input {
        bool isComparingOriginal = false;
        ActiveEditorTool tool = ActiveEditorTool::annotation(AnnotationTool::select);
        double straightenAngle = 0;
        bool straightenAutoCrop = true;
        RGBAColor straightenBackground = RGBAColor::transparent();
        double rotateAngle = 0;
        bool rotateKeepOriginalSize = false;
        RGBAColor rotateBackground = RGBAColor::transparent();
    };

    static GeometryPreviewMetrics make(QSizeF baseSize, const Input& input);
    // The bounds of a w × h picture turned by `degrees`, rounded up, at least 1 a side.
    static QSizeF rotatedBounds(QSizeF size, double degrees);
};
