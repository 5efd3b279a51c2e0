#pragma once

#include "Models/Collage/CollageTemplate.h"

#include <QList>
#include <QRectF>

#include <optional>

// The 78 built-in collage templates for two to nine cells, built once on first use.
namespace CollageTemplateCatalog {

const QList<CollageTemplate>& allTemplates();
// Catalog order; an absent filter does not restrict.
QList<CollageTemplate> templates(std::optional<int> count, std::optional<CollageTemplateCategory> category);
const CollageTemplate& defaultTemplate();

// Band builders: counts of equal cells per band, optional band sizes (else equal).
QList<QRectF> rowBands(const QList<int>& counts, const std::optional<QList<double>>& heights = std::nullopt);
QList<QRectF> colBands(const QList<int>& counts, const std::optional<QList<double>>& widths = std::nullopt);

}  // namespace CollageTemplateCatalog
