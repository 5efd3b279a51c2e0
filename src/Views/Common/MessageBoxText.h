#pragma once

class QMessageBox;

// The informative text of a message box at a readable measure. Qt sizes a box by its main text alone and wraps
// the informative text to that width: a few words a line, and Chinese, which may break anywhere,
// after a handful of characters.
namespace MessageBoxText {

// The widest line a text runs to before it wraps, in logical pixels.
inline constexpr int measure = 360;

// Call once the texts are set: the informative text is as wide as its longest line, up to the measure.
void fit(QMessageBox& box);

}  // namespace MessageBoxText
