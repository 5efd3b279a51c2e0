#pragma once

#include <QUrl>

#include <optional>

class QWidget;

// The modal panel that picks one folder or one picture: a chosen folder (selected, or the one
// shown when nothing is selected) or an image file. None when cancelled.
namespace BrowseOpenPanel {

std::optional<QUrl> run(QWidget* parent, const std::optional<QUrl>& initialDirectory);

}  // namespace BrowseOpenPanel
