/*
 * Measures how large each filled cell's picture comes out in the full-size output, then reads the
 * pictures that exist only as files at that size, side by side on the worker pool. The map from
 * drawnEdges decides both which cells are worth reading and the edge asked of PictureReader. Each
 * task writes only to its own Read entry; the entries are merged into a copy of the cells after
 * the loop, so the caller's cells stay untouched.
 */
#include "Engine/Collage/CollageExportPictures.h"

#include "Engine/PictureReader.h"

#include "Platform/WorkerPool.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace CollageExportPictures {

QMap<int, int> drawnEdges(const CollageLayoutGraph& layout, const CollageRenderer::Cells& cells,
                          const CollageSettings& settings) {
    QMap<int, int> edges;
    const QList<CollageRenderer::Shape> shapes = CollageRenderer::shapes(
        layout, settings.canvasWidth, settings.canvasHeight, settings.margin, settings.spacing, settings.cornerRadius);
    for (const CollageRenderer::Shape& shape : shapes) {
        if (!shape.cellIndex || !cells.contains(*shape.cellIndex)) continue;
        const CollageCellContent& content = cells[*shape.cellIndex];
        // The draw rectangle depends on the picture's proportions only: the working copy has them.
        const QSize size = content.thumbnail.isNull() ? content.image.size() : content.thumbnail.size();
        // An odd number of quarter turns swaps the sides: a 4000×3000 picture turned once is
        // measured as 3000×4000.
        const QSizeF oriented = (content.quarterTurns & 1) ? QSizeF(size).transposed() : QSizeF(size);
        const QRectF drawn = CollageRenderer::imageDrawRect(oriented, shape.outline.boundingRect().size(), content.zoom,
                                                            content.offsetX, content.offsetY);
        if (drawn.isEmpty()) continue;
        // Rounded up with a pixel to spare, so the picture read is not smaller than its drawn
        // size. A 4000×3000 picture at zoom 1 in a 1000×1000 cell is drawn 1333.3×1000, giving
        // 1334 + 1 = 1335.
        edges.insert(*shape.cellIndex, int(std::ceil(std::max(drawn.width(), drawn.height()))) + 1);
    }
    return edges;
}

std::optional<CollageRenderer::Cells> withFullPictures(const CollageLayoutGraph& layout,
                                                       const CollageRenderer::Cells& cells,
                                                       const CollageSettings& settings,
                                                       const RenderProgress& progress) {
    const QMap<int, int> edges = drawnEdges(layout, cells, settings);
    struct Read {
        int cell;
        QString path;
        int edge;
        QImage image;
    };
    std::vector<Read> reads;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        // Skips cells whose full picture is already in memory, that have no file, or that are not
        // drawn; they pass through unchanged.
        if (!it->image.isNull() || it->sourcePath.isEmpty() || !edges.contains(it.key())) continue;
        reads.push_back({it.key(), it->sourcePath, edges[it.key()], {}});
    }
    const int total = int(reads.size());
    std::atomic_int done{0};
    // Reported before any read starts: a refusal here makes every task return at once.
    std::atomic_bool wanted{RenderProgressing::report(progress, 0, total)};
    std::mutex reporting;
    WorkerPool::forEach(reads, [&](Read& read) {
        if (!wanted.load()) return;
        if (auto picture = PictureReader::read(read.path, read.edge)) read.image = std::move(picture->image);
        // Counting and reporting under one lock keeps the callback from running twice at a time
        // and its counts rising by one. Failed reads count too.
        const std::scoped_lock lock(reporting);
        if (!RenderProgressing::report(progress, done.fetch_add(1) + 1, total)) wanted.store(false);
    });
    if (!wanted.load()) return std::nullopt;
    CollageRenderer::Cells full = cells;
    for (Read& read : reads) {
        CollageCellContent& content = full[read.cell];
        content.image = read.image.isNull() ? content.thumbnail : std::move(read.image);
    }
    return full;
}

}  // namespace CollageExportPictures
