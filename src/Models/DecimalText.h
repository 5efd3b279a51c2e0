#pragma once

#include <QString>

// Numbers written with a fixed count of decimals and a point, whatever the process locale
// (snprintf follows the locale Qt sets at start, so a German locale would write "1,5").
namespace DecimalText {
QString fixed(double value, int decimals);
}
