#include "Platform/Desktop/SymbolIcons.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

bool hasInk(const QPixmap& pixmap, const QColor& color) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 128) {
                // Tinted: whatever is drawn is drawn in the requested colour.
                EXPECT_NEAR(pixel.red(), color.red(), 2);
                EXPECT_NEAR(pixel.blue(), color.blue(), 2);
                return true;
            }
        }
    }
    return false;
}

TEST(SymbolIconsTest, EveryKitSymbolDrawsInTheRequestedColour) {
    const char* symbols[] = {"photo.on.rectangle", "square.and.pencil", "square.stack.3d.down.right",
                             "rectangle.split.2x2", "square.grid.2x2.fill", "pin", "photo", "minus.magnifyingglass",
                             "plus.magnifyingglass", "folder.badge.plus", "doc.on.clipboard", "arrow.counterclockwise",
                             "xmark", "ellipsis", "text.viewfinder", "no.such.symbol"};
    for (const char* symbol : symbols) {
        EXPECT_TRUE(hasInk(SymbolIcons::pixmap(symbol, 16, QColor(200, 30, 40), 2), QColor(200, 30, 40))) << symbol;
    }
}

TEST(SymbolIconsTest, MappedNamesExistInTheBreezeTheme) {
    for (const char* symbol : {"pin", "photo", "xmark", "ellipsis", "folder.badge.plus", "doc.on.clipboard", "pencil",
                               "doc.on.doc", "doc.on.doc.fill", "square.and.arrow.down", "arrow.up.and.down",
                               "camera.fill", "checkmark.circle.fill", "info.circle", "exclamationmark.triangle.fill",
                               "exclamationmark.triangle", "photo.on.rectangle.angled", "doc.zipper"}) {
        EXPECT_FALSE(SymbolIcons::breezeName(symbol).isEmpty()) << symbol;
        EXPECT_TRUE(SymbolIcons::hasThemeIcon(symbol)) << symbol;
    }
    EXPECT_TRUE(SymbolIcons::breezeName("no.such.symbol").isEmpty());
}

}  // namespace
