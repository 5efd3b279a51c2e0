#pragma once

// A bar at full density shows icons with titles; compact shows icons alone.
enum class ToolbarDensity { full, compact };
