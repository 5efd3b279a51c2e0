#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Shows files or folders selected in the desktop's file manager.
namespace FileManagerReveal {

// Asks the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems); without one, opens
// the folder holding the first item. Nothing for an empty list; the outcome is not reported.
void show(const QList<QUrl>& urls);
void reveal(const QString& path);

}  // namespace FileManagerReveal
