#pragma once

#include <QUuid>

#include <optional>
#include <variant>

// The parameters of an annotation. The annotation model adds its ten kinds here; the document and
// its history only store and copy items.
using AnnotationKind = std::variant<std::monostate>;

struct AnnotationItem {
    QUuid id = QUuid::createUuid();
    AnnotationKind kind;
    std::optional<QUuid> magnifierSourceID;

    friend bool operator==(const AnnotationItem&, const AnnotationItem&) = default;
};
