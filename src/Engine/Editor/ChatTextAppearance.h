#pragma once

#include <QImage>
#include <QRectF>

#include <optional>

// A small colour signature of one rectangle of a screenshot: the colour that fills most of it and
// whether it holds a noticeable amount of strongly coloured ink. Colour codes keep the upper four
// bits of red, green and blue: red × 256 + green × 16 + blue.
struct ChatTextAppearance {
    int background = 0;
    bool hasColoredInk = false;

    friend bool operator==(const ChatTextAppearance&, const ChatTextAppearance&) = default;

    // Reads at most 288 pixels of `image`, which must be in the bitmap convention (bytes R, G, B, A);
    // none for a rectangle off the image or another pixel layout.
    static std::optional<ChatTextAppearance> sample(const QRectF& rect, const QImage& image);
    // Sum of the channel differences of two colour codes, 0 … 45.
    static int distance(int a, int b);
};
