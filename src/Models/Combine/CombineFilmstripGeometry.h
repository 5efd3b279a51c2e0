#pragma once

// Where the combine filmstrip's cards sit and where a dragged card lands, in points of the inset
// row (its left edge is 0).
namespace CombineFilmstripGeometry {

inline constexpr double cardWidth = 88;
inline constexpr double cardHeight = 64;
inline constexpr double cardSpacing = 8;
inline constexpr double leadingPadding = 12;
inline constexpr double verticalInset = 9;
inline constexpr double pitch = cardWidth + cardSpacing;
inline constexpr double addTileWidth = 64;
inline constexpr double minimumDragTravel = 5;

// Left edge of slot k: 12 + 96·k.
double slotLeft(int index);
// Width of the row's content for n cards and the add tile: 96·n + 88.
double contentWidth(int count);
// The floating copy's left edge: from 0 up to 16 points past the last slot's left edge.
double floatingLeft(double left, int count);
// The slot whose left edge is nearest to `left` (a tie goes right), within 0…count−1.
int targetIndex(double left, int count);

}  // namespace CombineFilmstripGeometry
