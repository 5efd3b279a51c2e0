#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QString>

#include <functional>

class QDrag;
class QMimeData;
class QWidget;

// Starting a drag of an image out of the application: the image goes into a lossless PNG file
// first and the drag carries only that file's URL.
namespace ImageDragOutHelper {

// Drag image: longest edge at most `maxEdge` (never enlarged), each side at least 28, rounded
// corners with a light outline.
QSize thumbnailSize(QSize imagePixels, double maxEdge);
QPixmap makeDragThumbnail(const QImage& image, double maxEdge, qreal devicePixelRatio = 1);
// The drag's data: one file URL, nothing else.
QMimeData* makeMimeData(const QString& filePath);

// Runs a prepared drag; the default runs Qt's drag loop. Tests replace it to inspect the drag.
using DragRunner = std::function<Qt::DropAction(QDrag&)>;
void setDragRunnerForTesting(DragRunner runner);

// Writes the file, hides any tooltip and runs the drag from `source` with the thumbnail centred
// on the pointer. False when no file could be written (no drag starts).
bool beginImageDrag(QWidget* source, const QImage& image, const QString& suggestedName);

}  // namespace ImageDragOutHelper
