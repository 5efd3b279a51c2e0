#pragma once

#include "Models/Combine/CombineItem.h"
#include "Models/Combine/CombineLayoutResult.h"
#include "Models/Combine/CombineSettings.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <optional>
#include <span>

class ImageMemoryPool;

// The combine mode's layout and drawing: pure functions of the list and the settings, so the
// preview and the exported picture show the same arrangement.
namespace CombineRenderer {

// Canvas size, title band and one rectangle per picture, from the pictures' oriented full sizes.
CombineLayoutResult computeLayout(std::span<const CombineItem> items, const CombineSettings& settings);
// The same from the oriented sizes alone.
CombineLayoutResult computeLayout(std::span<const QSizeF> sizes, const CombineSettings& settings);
// 0 without an enabled, non-blank title; else R(max(size, 12) · 1.9 + 16).
double resolvedTitleBandHeight(const CombineSettings& settings);

// k: 1, or maxPreviewEdge over the canvas's longer side when that is longer.
double previewScale(const CombineLayoutResult& layout, std::optional<double> maxPreviewEdge);
// The bitmap size render() makes for a layout: the canvas, or for a preview scaled down so its
// longer side is at most maxPreviewEdge (never enlarged).
QSize bitmapSize(const CombineLayoutResult& layout, std::optional<double> maxPreviewEdge);

// The picture drawn for an item: its thumbnail (preview) or full image, turned and mirrored.
// `drawnSize` is the size in bitmap pixels that the item's full picture would be drawn at.
using Orienter = std::function<QImage(const CombineItem& item, bool preview, QSizeF drawnSize)>;
QImage orientedSource(const CombineItem& item, bool preview, QSizeF drawnSize = {});

// Whether a full-size bitmap of this size may be made at all: inside the decode budget.
bool fitsOutputBudget(QSize size);

// The output is drawn in stretches of this many rows: every drawing step lies inside one, so a
// band of whole stretches is drawn exactly as the same rows of the whole picture.
inline constexpr int bandRows = 1024;

// Without maxPreviewEdge the full-size output from the full pictures; with it a preview from the
// thumbnails. None for an empty list, a bitmap past the budget or one that cannot be made. With
// `memory` the bitmap takes a block an earlier one let go of (a preview redrawn for every picture
// that arrives would otherwise land on fresh pages each time).
std::optional<QImage> render(std::span<const CombineItem> items, const CombineSettings& settings,
                             std::optional<double> maxPreviewEdge, const Orienter& orient = orientedSource,
                             ImageMemoryPool* memory = nullptr);

// Rows [top, bottom) of what render() makes, with exactly its pixels, at the cost of only those rows.
std::optional<QImage> renderRows(std::span<const CombineItem> items, const CombineSettings& settings,
                                 std::optional<double> maxPreviewEdge, int top, int bottom,
                                 const Orienter& orient = orientedSource, ImageMemoryPool* memory = nullptr);

// A full picture for the band-by-band output: the item at `itemIndex` turned and mirrored, to be
// drawn at `drawnSize`; a null image draws nothing.
using PictureSource = std::function<QImage(int itemIndex, QSizeF drawnSize)>;
// Takes each band in turn, top first, and may change it; false stops the output. The band's memory
// is reused after.
using BandSink = std::function<bool(QImage& band, int top)>;

// A full picture handed out a few rows at a time, top first, turned and mirrored as PictureSource
// gives it: `read(first, stride, count)` writes the next `count` rows, opaque, in the bitmap format,
// `stride` bytes apart, and says whether it could.
struct PictureRows {
    QSize size;
    std::function<bool(uchar* first, qsizetype stride, int count)> read;
};
// The rows of the item at `itemIndex` where they can be read so; none sends it to the PictureSource.
using RowSource = std::function<std::optional<PictureRows>(int itemIndex)>;
// The item's picture as orientedSource() gives it at full size, as rows: for an unturned, unmirrored
// JPEG file that decodes to it unchanged.
std::optional<PictureRows> orientedRows(const CombineItem& item);

// The full-size output of pictures with these oriented sizes, band after band of bandRows rows
// (the last one shorter), drawn on the calling thread while the band before is handed to the sink
// on another (so two bands are in memory, and the sink must be safe to call from another thread).
// A picture drawn at its own size from `rows` is decoded straight into the bands that show it, a
// few rows at a time. Any other is asked for once from `source`, when the first band shows it or,
// on a worker, while the picture before it is drawn (so `source` must be safe to call from another
// thread), and let go after the last band showing it. False when nothing was made or the sink
// stopped.
bool renderBands(std::span<const QSizeF> orientedSizes, const CombineSettings& settings, const PictureSource& source,
                 const BandSink& sink, const RowSource& rows = {});

}  // namespace CombineRenderer
