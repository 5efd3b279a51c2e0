#pragma once

#include <QImage>
#include <QString>
#include <QUuid>

// The image of one filled collage cell with its placement. The thumbnail feeds the preview, the
// full image the export.
struct CollageCellContent {
    QUuid id;
    QString sourcePath;  // empty for pasted images
    QImage image;
    QImage thumbnail;
    double zoom = 1;       // on top of filling the cell, 1…4
    double offsetX = 0;    // −1…1 of the overflow; positive moves right
    double offsetY = 0;    // positive moves down
    int quarterTurns = 0;  // clockwise, before the mirrors
    bool flipHorizontal = false;
    bool flipVertical = false;

    void resetTransform() {
        zoom = 1;
        offsetX = 0;
        offsetY = 0;
        quarterTurns = 0;
        flipHorizontal = false;
        flipVertical = false;
    }
};
