#pragma once

#include "Models/ExportFormat.h"

#include <QString>
#include <QStringList>

class QWidget;

// The modal file panels for images: the export save panel and the image open panel.
namespace ImageFilePanels {

// Proposes the default name with the format's extension in the folder (the Pictures folder when
// empty); returns the chosen path, or an empty string when cancelled.
QString saveImagePanel(const QString& defaultName, ExportFormat format, const QString& directory,
                       QWidget* parent = nullptr);

// Image files only (no folders); an empty list when cancelled.
QStringList openImagePanel(bool allowsMultiple, const QString& title, QWidget* parent = nullptr);

}  // namespace ImageFilePanels
