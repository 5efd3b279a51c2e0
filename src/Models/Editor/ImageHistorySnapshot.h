#pragma once

#include "Models/Editor/AnnotationItem.h"
#include "Models/Editor/BackdropConfig.h"

#include <QImage>
#include <QString>

#include <vector>

// One step of the editor's history. Bitmaps are shared (QImage is implicitly shared), never copied.
struct ImageHistorySnapshot {
    QImage image;
    std::vector<AnnotationItem> annotations;
    BackdropConfig backdrop;
    double spotlightDimOpacity;
    int nextCounterNumber;
    QString label;
};
