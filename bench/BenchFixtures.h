#pragma once

#include "Engine/ImageIOHelper.h"
#include "Models/AnnotationItem.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

// Inputs shared by the annotation and canvas benchmarks.
namespace BenchFixtures {

// A gradient with a grid of small coloured blocks: busy enough that scaling and blurring do work.
inline QImage photo(int width, int height) {
    QImage image = *ImageIOHelper::makeImage(width, height);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(40, 90, 160));
    gradient.setColorAt(1, QColor(230, 180, 90));
    painter.fillRect(image.rect(), gradient);
    for (int y = 0; y < height; y += 97) {
        for (int x = 0; x < width; x += 131) painter.fillRect(x, y, 40, 20, QColor((x * 7) % 256, (y * 3) % 256, 120));
    }
    return image;
}

inline AnnotationItem item(AnnotationKind kind) {
    AnnotationItem result;
    result.kind = std::move(kind);
    return result;
}

}  // namespace BenchFixtures
