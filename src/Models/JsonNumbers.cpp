/*
 * Reads JSON numbers without coercing other kinds.
 */
#include "Models/JsonNumbers.h"

#include <cmath>
#include <limits>

namespace JsonNumbers {

std::optional<std::uint32_t> toUInt32(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // The range test must precede the cast, because converting an out-of-range double to an
    // integer is undefined behaviour. 4294967295 passes, 4294967296 does not.
    if (!std::isfinite(number) || number < 0 || number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    if (std::floor(number) != number) return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

std::optional<double> toDouble(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    return value.toDouble();
}

}  // namespace JsonNumbers
