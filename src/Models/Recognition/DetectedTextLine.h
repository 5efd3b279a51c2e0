#pragma once

#include "Models/ExactEquality.h"

#include <QRectF>
#include <QString>
#include <QUuid>

// One recognised line, in pixels of the recognised image (origin top left).
struct DetectedTextLine {
    QUuid id;  // also the lineID of its spans
    QString text;
    QRectF rect;

    friend bool operator==(const DetectedTextLine& a, const DetectedTextLine& b) {
        return ExactEquality::same(std::tie(a.id, a.text, a.rect), std::tie(b.id, b.text, b.rect));
    }
};
