#pragma once

#include "Platform/Recognition/LineSymbol.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <vector>

// What a line's earlier pieces told of its text, for the next ones (each piece is read alone).
struct LineFacts {
    // The font and pixel size its Chinese text is drawn sharp in, found where a glyph drawn so
    // matched a reading pixel for pixel (ReadSharpRuns); a size of 0 until then.
    QFont sharpFont;
    int sharpSize = 0;
};

// What the correction steps know of one piece of a line besides its readings: its image, and what
// the engine that read it can tell.
struct LinePiece {
    // The piece as dark text on white, its contrast stretched, on a margin: the symbols' boxes lie in it.
    QImage image;
    // The width of the margin around it.
    int margin = 0;
    // The Chinese fonts its characters are compared in (ChineseCharacters::fontsOf).
    QList<QFont> fonts;
    // The line reads as Traditional Chinese: the Simplified model's word list and second readings
    // do not apply.
    bool traditional = false;
    // Common characters the model has no output for.
    QString missing;
    // Shared by the line's pieces, read one after another.
    std::shared_ptr<LineFacts> line = std::make_shared<LineFacts>();
    // Whether the model's word list holds the text (a word of Latin letters: or the English one).
    std::function<bool(const QString&)> isWord = [](const QString&) { return false; };
    // The symbols marked read again with the stretch of the image around them, once enlarged by each
    // scale: a reading a scale.
    std::function<std::vector<std::vector<LineSymbol>>(const std::vector<LineSymbol>& symbols,
                                                       const std::vector<bool>& marked, std::span<const double> scales)>
        readAround = [](const std::vector<LineSymbol>&, const std::vector<bool>&, std::span<const double> scales) {
            return std::vector<std::vector<LineSymbol>>(scales.size());
        };
    // The whole piece read again, enlarged by the scale.
    std::function<std::vector<LineSymbol>(double scale)> readEnlarged = [](double) {
        return std::vector<LineSymbol>{};
    };
    // The piece from column `from` on read again, followed by the first characters of the next piece
    // (none after the line's last one), enlarged by the scale; the boxes in this piece's image.
    std::function<std::vector<LineSymbol>(int from, double scale)> readOnward = [](int, double) {
        return std::vector<LineSymbol>{};
    };
    // The line's last piece.
    bool last = true;
};
