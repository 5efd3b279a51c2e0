#pragma once

// The browser's in-window presentation; full screen is a separate flag laid over either.
enum class BrowseDisplayMode { grid, viewer };
