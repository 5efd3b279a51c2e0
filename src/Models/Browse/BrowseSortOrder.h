/*
 * Gives the two sort directions their titles and an arrow icon name, where whatever is not
 * ascending gets the down arrow.
 */
#pragma once

#include "Models/EnumTraits.h"

#include <QString>

enum class BrowseSortOrder { ascending, descending };

template <>
struct EnumTraits<BrowseSortOrder> {
    static constexpr std::array cases{
        std::pair{BrowseSortOrder::ascending, "升序"},
        std::pair{BrowseSortOrder::descending, "降序"},
    };
};

inline QString systemImage(BrowseSortOrder order) {
    return order == BrowseSortOrder::ascending ? QStringLiteral("arrow.up") : QStringLiteral("arrow.down");
}
