#pragma once

#include <QFont>
#include <QList>

// The fonts marks are compared with, in one place: the fonts Linux desktops draw Chinese and Latin
// interface text in. Text drawn in another font is compared with the nearest of these.
namespace ScreenFonts {

// A Chinese font screens' text is drawn in, in its forms of either script (Noto's regional
// variants, AR PL's mainland and Taiwan fonts).
struct ChineseFont {
    QFont simplified;
    QFont traditional;
};

// The installed ones of the CJK fonts desktops draw Chinese in. Hei, Ming and Kai strokes differ
// from each other more than many a Simplified character from its Traditional form.
const QList<ChineseFont>& chinese();

// Latin text on screens: the desktop's sans and monospaced fonts, and the CJK font's own Latin
// letters (and key symbols) in Chinese text.
const QList<QFont>& latin();

// The fonts screens most often draw key symbols and punctuation in: the CJK font of Chinese text and
// DejaVu, the fallback of most Linux desktops (the two draw ⌘ quite differently).
const QList<QFont>& symbols();

}  // namespace ScreenFonts
