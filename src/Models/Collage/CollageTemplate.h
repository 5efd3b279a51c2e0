/*
 * Bundles a catalog layout with its id, name and category; make() adds the cell count.
 */
#pragma once

#include "Models/Collage/CollageLayoutGraph.h"
#include "Models/Collage/CollageTemplateCategory.h"

#include <QString>

// One template of the built-in catalog.
struct CollageTemplate {
    QString id;
    QString name;
    CollageTemplateCategory category = CollageTemplateCategory::regular;
    int cellCount = 0;
    CollageLayoutGraph layout;

    static CollageTemplate make(QString id, QString name, CollageTemplateCategory category, CollageLayoutGraph layout) {
        // Counted first, because the next statement moves the layout away.
        const int count = layout.cellCount();
        return {std::move(id), std::move(name), category, count, std::move(layout)};
    }
    friend bool operator==(const CollageTemplate&, const CollageTemplate&) = default;
};
