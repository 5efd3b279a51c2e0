#pragma once

#include <QJsonValue>

#include <cstdint>
#include <optional>

// Strict readers for numbers in stored JSON: a value of another kind, a fraction or one out of
// range gives no value rather than a silently converted one.
namespace JsonNumbers {

std::optional<std::uint32_t> toUInt32(const QJsonValue& value);
std::optional<double> toDouble(const QJsonValue& value);

}  // namespace JsonNumbers
