#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>
#include <tuple>
#include <vector>

// Field-by-field equality with no tolerance: QPointF and QRectF compare fuzzily with ==, which
// would hide a real edit (or a drag that moved a hair) from the editor's change checks.
namespace ExactEquality {

template <typename T>
bool same(const T& a, const T& b) {
    return a == b;
}

inline bool same(QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); }

inline bool same(const QRectF& a, const QRectF& b) {
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

template <typename T>
bool same(const std::optional<T>& a, const std::optional<T>& b) {
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

template <typename T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) return false;
    }
    return true;
}

template <typename... T>
bool same(const std::tuple<const T&...>& a, const std::tuple<const T&...>& b) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) { return (same(std::get<I>(a), std::get<I>(b)) && ...); }
    (std::index_sequence_for<T...>{});
}

}  // namespace ExactEquality
