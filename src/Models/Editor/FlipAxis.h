#pragma once

// Mirroring: horizontal swaps left and right, vertical turns the picture upside down.
enum class FlipAxis { horizontal, vertical };
