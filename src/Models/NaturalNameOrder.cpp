/*
 * Walks two names side by side, comparing digit runs by value and other characters by case-folded
 * code unit. The first difference decides, and if there is none, a name with characters left over
 * sorts after the one that ran out.
 */
#include "Models/NaturalNameOrder.h"

namespace NaturalNameOrder {

int compare(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            // Whole digit runs: without leading zeros the longer is the larger, else digit by digit.
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // The last digit is never skipped, so "000" shrinks to "0" rather than to nothing.
            qsizetype si = i;
            qsizetype sj = j;
            while (si + 1 < ei && a[si].digitValue() == 0) ++si;
            while (sj + 1 < ej && b[sj].digitValue() == 0) ++sj;
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            for (qsizetype k = 0; k < ei - si; ++k) {
                const int d = a[si + k].digitValue() - b[sj + k].digitValue();
                if (d != 0) return d;
            }
            // Runs of equal value are passed whole, so "a007" and "a7" compare as 0 though the
            // strings differ.
            i = ei;
            j = ej;
            continue;
        }
        const char32_t x = a[i].toCaseFolded().unicode();
        const char32_t y = b[j].toCaseFolded().unicode();
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    return (a.size() - i > 0) - (b.size() - j > 0);
}

}  // namespace NaturalNameOrder
