#pragma once

// The pointer shapes the overlay chooses between; the view maps them to real cursors.
enum class CaptureOverlayCursor { arrow, crosshair, openHand, closedHand, resizeUpDown, resizeLeftRight, camera };
