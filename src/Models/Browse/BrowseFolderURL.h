#pragma once

#include <QString>
#include <QUrl>

// The one standard form of the browser's file URLs: absolute, "." and ".." resolved, no doubled or
// trailing separator (the root stays "/"). Folders are compared in this form only.
namespace BrowseFolderURL {

QUrl standardized(const QUrl& url);
QUrl fromPath(const QString& path);
// The standardised folder holding `url`; the root is its own parent.
QUrl parent(const QUrl& url);
// The last path component; "/" for the root.
QString lastComponent(const QUrl& url);

}  // namespace BrowseFolderURL
