#pragma once

// How an ATC texture stores alpha. `explicit` is a C++ keyword, hence `explicitAlpha`.
enum class ATCAlpha {
    opaque,         // 8-byte blocks, colour only
    explicitAlpha,  // 16-byte blocks, 4-bit alpha per pixel
    interpolated,   // 16-byte blocks, two alpha end points and 3-bit codes
};
