#pragma once

#include "Engine/Collage/CollageRenderer.h"
#include "Models/Collage/CollageLayoutGraph.h"
#include "Models/Collage/CollageSettings.h"
#include "Models/RenderProgress.h"

#include <QMap>

#include <optional>

// The full pictures of a collage's export. A cell keeps a working copy and its file; only the export
// goes back to the file, for as many pixels as the finished picture draws of it.
namespace CollageExportPictures {

// For each filled cell, the longer side in pixels its picture is drawn at in the full-size output.
QMap<int, int> drawnEdges(const CollageLayoutGraph& layout, const CollageRenderer::Cells& cells,
                          const CollageSettings& settings);

// The cells with every picture that lives only in its file read at its drawn size (never above the
// file's own), the files read side by side. A file that can no longer be read keeps its working copy.
// `progress` hears of each file read; none once it says the pictures are no longer wanted.
std::optional<CollageRenderer::Cells> withFullPictures(const CollageLayoutGraph& layout,
                                                       const CollageRenderer::Cells& cells,
                                                       const CollageSettings& settings,
                                                       const RenderProgress& progress = {});

}  // namespace CollageExportPictures
