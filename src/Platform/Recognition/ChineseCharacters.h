#pragma once

#include "Platform/Recognition/LineSymbol.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

// Common Chinese characters the recognition model has no output for: it reads each as the
// character of its set that looks most alike ("篓" of 废纸篓 as "签"), as sure of it as of any. The
// marks read as Chinese are compared with the missing characters drawn in the screen's CJK font.
namespace ChineseCharacters {

// One character of the common ideographs' block.
bool isIdeograph(const QString& text);

// The characters in most common use (GB2312's first level, 3,755) that `known` says the model lacks.
QString commonCharactersMissing(const std::function<bool(const QString&)>& known);

// Chinese characters read from a mark that one of `missing` fits clearly better become that one.
void readMissingCharacters(std::vector<LineSymbol>& symbols, const QImage& line, const QString& missing);

// Whether the engine was unsure of the Chinese character it read (a misreading at small sizes
// rather than the other script or a rare character).
bool unsure(const LineSymbol& symbol);

// Chinese characters the engine was unsure of ("将" read "兰" at 12 px) take the character a second
// reading (`other`, of the line enlarged) found at their place when it fits the mark clearly better.
void settleUnsureCharacters(std::vector<LineSymbol>& symbols, const std::vector<LineSymbol>& other, const QImage& line);

}  // namespace ChineseCharacters
