#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

// Enumerations whose cases carry a text raw value (often the Chinese title, which is also the
// persisted form and the localisation key). Specialise EnumTraits once per enum:
//
//   template <> struct EnumTraits<AppMode> {
//       static constexpr std::array cases{std::pair{AppMode::browse, "浏览"}, ...};
//   };
//
// and use rawValue(), fromRaw<E>() and allCases<E>() everywhere.
template <typename E>
struct EnumTraits;

template <typename E>
QString rawValue(E value) {
    for (const auto& [candidate, raw] : EnumTraits<E>::cases) {
        if (candidate == value) return QString::fromUtf8(raw);
    }
    return {};
}

// Exact, case-sensitive match; unknown text gives no value.
template <typename E>
std::optional<E> fromRaw(QStringView text) {
    for (const auto& [candidate, raw] : EnumTraits<E>::cases) {
        if (text == QString::fromUtf8(raw)) return candidate;
    }
    return std::nullopt;
}

// Every case in declaration order.
template <typename E>
constexpr auto allCases() {
    constexpr auto& cases = EnumTraits<E>::cases;
    std::array<E, cases.size()> result{};
    for (std::size_t i = 0; i < cases.size(); ++i) result[i] = cases[i].first;
    return result;
}
