#include "Models/DecimalText.h"

#include <charconv>

namespace DecimalText {

QString fixed(double value, int decimals) {
    char buffer[64];
    // Correctly rounded from the binary value, as printf's "%.*f" does in the C locale.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc()) return QString::number(value, 'f', decimals);
    return QString::fromLatin1(buffer, end - buffer);
}

}  // namespace DecimalText
