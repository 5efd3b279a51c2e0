#pragma once

#include <QString>

// The file manager's order of names: case-insensitive, runs of digits compared as numbers (so
// "img2" comes before "img10"). The platform's collator gives plain order in the C locale, so the
// rule is our own.
namespace NaturalNameOrder {

// Negative, zero or positive as a sorts before, with or after b.
int compare(const QString& a, const QString& b);

}  // namespace NaturalNameOrder
