#pragma once

#include "Models/Editor/ChatScan.h"
#include "Platform/Recognition/TextRecognizer.h"

#include <QImage>
#include <QRectF>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

// Finds the avatars, nicknames and conversation title of a chat screenshot of any height. Pure
// functions of their inputs; rectangles in image pixels, origin top left. Every blocking function
// is meant for a worker thread and ends early on a stop request.
namespace ChatRedactionEngine {

// Tiles of the scan: at most this many rows, one starting every `tileStep` rows.
inline constexpr int tileHeight = 1280;
inline constexpr int tileStep = 1056;
inline constexpr int bandMargin = 112;

// Fraction of the tiles done, 0 … 1; called on the scanning thread.
using Progress = std::function<void(double)>;

// The whole scan of `scope`, which must be integral and inside the image. A stop request gives the
// empty scan, never a partial one.
ChatScan scan(TextRecognizer& recognizer, const QImage& image, const QRectF& scope, std::stop_token stop,
              const Progress& progress = {});

// The tiles of a scope, top to bottom.
std::vector<QRectF> tiles(const QRectF& scope);
// The rows of a tile (in the tile) whose lines the scan reads: its band, where its lines are kept,
// and a little around it. The rest of an overlap is read by the neighbouring tile.
TextRecognizer::Rows rowsRead(const QRectF& tile, const QRectF& scope);

// Avatar-shaped candidates of one tile image.
std::vector<QRectF> foregroundSquares(const QImage& image, std::stop_token stop);
std::vector<QRectF> outlines(const QImage& image, std::stop_token stop);
std::vector<QRectF> circlesAlongMargins(const QImage& image, const std::vector<QRectF>& seeds, std::stop_token stop);

// Decides which squares and lines reveal an identity; each region is selected or pending.
std::vector<ChatRegion> classify(const QImage& image, const QRectF& scope, const std::vector<QRectF>& squares,
                                 const std::vector<DetectedTextLine>& lines);
std::optional<ChatRegion> conversationTitle(const QRectF& scope, const std::vector<DetectedTextLine>& lines,
                                            const std::vector<ChatRegion>& avatars);

// Other places in `scope` showing the same picture as `seed`; for a flat seed only those of
// `candidates` filled with its colour. Empty on a stop request.
std::vector<QRectF> similarAvatars(const QImage& image, const QRectF& seed, const QRectF& scope,
                                   const std::vector<QRectF>& candidates, std::stop_token stop);

}  // namespace ChatRedactionEngine
