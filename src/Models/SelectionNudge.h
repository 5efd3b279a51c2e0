#pragma once

#include "Models/Browse/BrowseSelectionAdjustMode.h"
#include "Models/ShortcutKeyPress.h"

#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <optional>

// A selection rectangle moved or resized by one key press: the unit direction and what moves.
struct SelectionNudge {
    int dx = 0;
    int dy = 0;
    BrowseSelectionAdjustMode mode = BrowseSelectionAdjustMode::translate;

    friend bool operator==(const SelectionNudge&, const SelectionNudge&) = default;
};

namespace SelectionNudges {

// Arrows and H J K L move; A D W S resize the bottom-right edges, or with Control (Super) the
// top-left ones. The moving keys with Control held, and every other key, are no nudge.
std::optional<SelectionNudge> forKey(std::uint32_t keyCode, bool controlHeld);

// Pixels per press: 1 with Option, else about one (Shift: ten) screen points at the zoom.
int stepPixels(const ShortcutModifiers& flags, double zoomScale);

// Applies a nudge to a rectangle normalised to `bounds` (origin top-left); the result is
// normalised too. Resizing keeps a side of at least min(W, H, 6) pixels and every edge inside.
QRectF apply(const QRectF& normalized, QSizeF bounds, const SelectionNudge& nudge, int step);
// The same rule on a rectangle in pixels of a W × H picture, moved by (dx, dy) pixels.
QRectF applyPixels(const QRectF& pixels, QSizeF bounds, BrowseSelectionAdjustMode mode, double dx, double dy);

}  // namespace SelectionNudges
