#pragma once

#include "Models/Editor/AnnotationKind.h"

#include <QString>
#include <QUuid>

#include <optional>

// One vector mark on the image. The document's list order is the stacking order; nothing refers to
// an item except by its id.
struct AnnotationItem {
    QUuid id = QUuid::createUuid();
    AnnotationKind kind;
    std::optional<QUuid> magnifierSourceID;  // only on a magnifier: the loupe whose area it enlarges

    friend bool operator==(const AnnotationItem&, const AnnotationItem&) = default;

    // Localised name of the kind, as filled into undo labels and the selection title.
    QString displayTypeName() const;
    bool isRuler() const { return std::holds_alternative<AnnotationKinds::Ruler>(kind); }
    bool isSpotlight() const { return std::holds_alternative<AnnotationKinds::Spotlight>(kind); }
    // Drawn in the pixel-effect pass, skipped by the vector drawing.
    bool isPixelEffect() const { return std::holds_alternative<AnnotationKinds::BlurErase>(kind); }
};
