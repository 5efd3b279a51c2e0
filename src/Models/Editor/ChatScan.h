#pragma once

#include "Models/Editor/ChatRegion.h"
#include "Models/Recognition/DetectedTextLine.h"

#include <vector>

// What one automatic scan of a chat screenshot found: the classified regions and every text line
// of the scanned part, in image pixels.
struct ChatScan {
    std::vector<ChatRegion> regions;
    std::vector<DetectedTextLine> lines;
};
