#pragma once

// Exact turns as seen on screen: left90 is counter-clockwise, right90 clockwise.
enum class QuarterTurn { left90, right90, rotate180 };
