#pragma once

#include <QString>

// Shows a file or folder selected in the desktop's file manager.
namespace FileManagerReveal {

// Asks the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems); without one, opens
// the containing folder. The outcome is not reported.
void reveal(const QString& path);

}  // namespace FileManagerReveal
