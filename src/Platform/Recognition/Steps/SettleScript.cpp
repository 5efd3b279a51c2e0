#include "Platform/Recognition/Steps/SettleScript.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace CorrectionSteps {
namespace {

// How much better the mark fits the Traditional character than the Simplified one, both drawn in
// the font most like the screen's: the one either fits best.
double traditionalFits(const GlyphComparison::Mark& mark, const QString& simplified, const QString& traditional) {
    double closest = 1.0;
    double fits = 0;
    for (const ScreenFonts::ChineseFont& font : ScreenFonts::chinese()) {
        const double s = GlyphComparison::difference(mark, simplified, font.simplified);
        const double t = GlyphComparison::difference(mark, traditional, font.traditional);
        if (std::min(s, t) < closest) {
            closest = std::min(s, t);
            fits = s - t;
        }
    }
    return fits;
}

// Whether the Traditional reading fits the image better: counted over the characters the two
// readings differ in by script, both compared with their mark (traditionalFits). Where the
// Simplified model has the Traditional model's character too, or was unsure of its own (small
// text), the two differ by a misreading rather than the script: where the Traditional model's
// character fits its mark clearly better, the Simplified reading takes it.
bool looksTraditional(std::vector<LineSymbol>& simplified, const std::vector<LineSymbol>& traditional,
                      const QImage& line, const std::function<bool(const QString&)>& simplifiedHas) {
    // Chinese characters are one square wide: each is compared in its cell, its middle where the
    // reading put it, as small text runs the marks of neighbours together. The square is about as
    // tall as the line's ink (the engines' boxes may be too low, or reach the image's edges).
    const int em = GlyphComparison::inkHeight(line);
    // By how much, summed: one vote a character let rendering noise decide on near ties.
    double lead = 0;
    int compared = 0;
    std::vector<std::pair<LineSymbol*, QString>> misread;
    // A box far wider than a character is stretched over the next ones; its left side still
    // stands where the character begins.
    const auto middle = [em](const LineSymbol& s) {
        return s.box.width() > em * 3 / 2 ? QPoint(s.box.left() + em / 2, s.box.center().y()) : s.box.center();
    };
    for (LineSymbol& s : simplified) {
        if (!SymbolKinds::isIdeograph(s.text)) continue;
        // The same mark in both readings: the nearest one, its middle within the mark (the engines'
        // boxes of one character differ in width).
        const auto distance = [&](const LineSymbol& t) { return (middle(t) - middle(s)).manhattanLength(); };
        const auto match = std::ranges::min_element(traditional, {}, distance);
        if (match == traditional.end() || distance(*match) > em / 2 || match->text == s.text ||
            !SymbolKinds::isIdeograph(match->text)) {
            continue;
        }
        // A character both readings hold elsewhere is no script variant: the pairing slipped.
        const auto holds = [](const std::vector<LineSymbol>& read, const QString& text) {
            return std::ranges::any_of(read, [&](const LineSymbol& r) { return r.text == text; });
        };
        if (holds(traditional, s.text) || holds(simplified, match->text)) continue;
        const QRect cell = GlyphComparison::cellAround(line, middle(s).x(), em);
        const GlyphComparison::Mark mark = GlyphComparison::inkIn(line, cell);
        const double fits = traditionalFits(mark, s.text, match->text);
        constexpr double sure = 90;  // each model reads its own script's characters at 95–100
        const bool surer = match->confidence > s.confidence;
        if (simplifiedHas(match->text) || (s.confidence < sure && surer)) {
            constexpr double clearlyBetter = 0.05;
            if (surer && fits > clearlyBetter) misread.emplace_back(&s, match->text);
            continue;
        }
        lead += fits;
        // Each model reads the other script's characters as its own, less sure of them.
        lead += (match->confidence - s.confidence) / 100.0;
        ++compared;
    }
    // Simplified unless the Traditional forms fit clearly better: drawn by another renderer than
    // the references, either script's characters differ from them by about a third.
    constexpr double clearLead = 0.03;
    // One character alone (a short menu item) is noise unless its lead is large.
    constexpr double clearAlone = 0.1;
    const bool traditionalText = lead > clearLead * std::max(1, compared) && (compared > 1 || lead > clearAlone);
    if (!traditionalText) {
        for (auto& [symbol, text] : misread) symbol->text = text;
    }
    return traditionalText;
}

}  // namespace

void settleScript(LineReading& line) {
    const auto chinese = [](const PieceReading& piece) {
        return std::ranges::count_if(piece.symbols, [](const LineSymbol& s) {
            return std::ranges::any_of(s.text, SymbolKinds::isCjkCharacter);
        });
    };
    const auto probe = std::ranges::max_element(line.pieces, {}, chinese);
    if (probe == line.pieces.end() || chinese(*probe) == 0) return;
    auto probed = line.readTraditional(probe->piece.image);
    if (!probed) {
        line.failed = true;
        return;
    }
    probe->fontsStale = true;
    if (!looksTraditional(probe->symbols, *probed, probe->piece.image, line.simplifiedHas)) return;
    for (PieceReading& piece : line.pieces) {
        piece.piece.traditional = true;
        if (&piece == &*probe) {
            piece.symbols = std::move(*probed);
        } else if (chinese(piece) > 0) {
            auto read = line.readTraditional(piece.piece.image);
            if (!read) {
                line.failed = true;
                return;
            }
            piece.symbols = std::move(*read);
        }
        piece.fontsStale = true;
    }
}

}  // namespace CorrectionSteps
