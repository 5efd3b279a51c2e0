/*
 * Picks target cells in two passes over the layout order: cells 0, 1, 2 with 1 filled and four
 * pictures give 0, 2, 0, 1.
 */
#include "Models/Collage/CollageFillOrder.h"

namespace CollageFillOrder {

QList<int> targets(const QList<int>& cellIndices, const QList<int>& filled, qsizetype count) {
    QList<int> order;
    for (const int index : cellIndices) {
        if (order.size() >= count) return order;
        if (!filled.contains(index)) order.append(index);
    }
    for (const int index : cellIndices) {
        if (order.size() >= count) return order;
        order.append(index);
    }
    return order;
}

}  // namespace CollageFillOrder
