/*
 * Fills numbers into mostly localised templates and keeps no state between calls. Counts are
 * turned into strings before L10n::text receives them. Both slideshow interval texts go through
 * wholeSeconds, and fullscreenPosition clamps its arguments before leaving the wording to
 * viewerPosition.
 */
#include "Models/Browse/BrowseBarTexts.h"

#include "Models/L10n.h"

#include <algorithm>
#include <cmath>

namespace BrowseBarTexts {

bool isTopBarWide(double measuredWidth) { return measuredWidth == 0 || measuredWidth >= 540; }

QString wholeSeconds(double seconds) {
    // NaN and infinity become 0 before the cast, because converting them to an integer is
    // undefined in C++.
    return QString::number(std::isfinite(seconds) ? qint64(std::trunc(seconds)) : 0);
}

QString folderCounts(int total, int picked) {
    if (picked < 2) return L10n::text(QStringLiteral("共 %1$@ 张"), QString::number(total));
    return L10n::text(QStringLiteral("共 %1$@ 张 · 已选 %2$@ 张"), QString::number(total), QString::number(picked));
}

QString viewerPosition(int position, int total, bool subsetSuffix) {
    QString text = QString::number(position) + QStringLiteral(" / ") + QString::number(total);
    if (subsetSuffix) text += L10n::text(QStringLiteral(" (已选)"));
    return text;
}

QString fullscreenPosition(int focusedIndex, int itemCount, int subsetCount) {
    const int position = focusedIndex >= 0 ? focusedIndex + 1 : 1;
    // The suffix needs two or more picks and two or more items: index -1 with 0 items and 3 picks
    // gives "1 / 1" without it.
    return viewerPosition(position, std::max(itemCount, 1), subsetCount > 1 && itemCount > 1);
}

QString combineTitle(int selectionCount) {
    if (selectionCount < 2) return L10n::text(QStringLiteral("拼图"));
    return L10n::text(QStringLiteral("拼图(%1$@)"), QString::number(selectionCount));
}

QString collageTitle(int selectionCount) {
    if (selectionCount < 2) return L10n::text(QStringLiteral("拼贴"));
    // Unlike combineTitle, the number stops at 9, so 12 selected tiles still read 9.
    return L10n::text(QStringLiteral("拼贴(%1$@)"), QString::number(std::min(selectionCount, 9)));
}

QString slideshowTooltip(bool playing, double interval) {
    if (playing) return L10n::text(QStringLiteral("暂停幻灯片"));
    return L10n::text(QStringLiteral("幻灯片播放（%1$@ 秒）"), wholeSeconds(interval));
}

QString intervalMenuTitle(double interval) {
    return L10n::text(QStringLiteral("幻灯片间隔（当前 %1$@ 秒）"), wholeSeconds(interval));
}

// The tolerance absorbs small differences in a double: 3.05 checks the choice 3, while 2.5 checks
// neither 2 nor 3.
bool isIntervalChecked(double current, double choice) { return std::abs(current - choice) < 0.1; }

QString tileMenuCountSuffix(int selectedCount, bool isSelected) {
    if (selectedCount < 2 || !isSelected) return {};
    return L10n::text(QStringLiteral(" (%1$@ 张)"), QString::number(selectedCount));
}

}  // namespace BrowseBarTexts
