#pragma once

// A mode's full-size output is decoded and drawn on workers, never on the interface thread: each
// such drawing notes the thread it runs on here, and tests read how many ran on the interface thread.
namespace OutputThreadRecord {

// At the start of a full-size output's decoding or drawing.
void note();
// How many noted drawings ran since the last reset, and how many of them on the interface thread.
int drawings();
int interfaceThreadDrawings();
void reset();

}  // namespace OutputThreadRecord
