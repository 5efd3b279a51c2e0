#pragma once

// Qt makes the table it blends anti-aliased text with on the first text drawn into a picture, with
// no lock: readers drawing reference glyphs on several threads at once could each make it, one
// replacing it while another reads it. Made once on the interface thread at start, before any
// worker exists, it is only read after.
namespace TextBlendTable {

// Call once the QGuiApplication exists.
void make();

}  // namespace TextBlendTable
