#pragma once

#include <cstdint>

// Keyboard and pointer grabs for one of our windows, made on Qt's own X connection so that the
// events still reach Qt. Events over our other windows go to those windows (owner events).
namespace X11InputGrab {

// False when the server refuses either grab (another client holds one); nothing stays grabbed then.
bool grab(std::uintptr_t window);
void release();

}  // namespace X11InputGrab
