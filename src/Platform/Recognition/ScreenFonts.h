#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The fonts marks are compared with, in one place: the fonts Linux desktops draw Chinese and Latin
// interface text in. Text drawn in another font is compared with the nearest of these. A family that
// is not installed is left out, never replaced by fontconfig's substitute (whose glyphs would pass for
// the screen's).
namespace ScreenFonts {

// The sets of fonts a step compares marks with, as flags.
enum Need : unsigned { none = 0, chineseFonts = 1, latinFonts = 2, symbolFonts = 4 };

using Installed = std::function<bool(const QString& family)>;
// Whether the family is installed (fontconfig's substitutes aside).
bool installed(const QString& family);

// The families of the sets needed that `isInstalled` says are missing.
QStringList missing(unsigned needs, const Installed& isInstalled = installed);

// Whether marks can be compared with the sets needed: each Latin and symbol family there, and one
// Chinese font at least (Chinese text is compared with the nearest of those installed).
bool usable(unsigned needs, const Installed& isInstalled = installed);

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
