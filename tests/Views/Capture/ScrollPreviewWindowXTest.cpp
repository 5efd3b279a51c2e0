#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "Platform/X11/CompositingManager.h"
#include "Platform/X11/X11ScreenSource.h"
#include "State/Capture/ScrollPreview.h"
#include "Views/Capture/ScrollPreviewWindow.h"
#include "support/XTools.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

// Without a compositor a translucent window's clear pixels show black: the panel paints itself
// opaque there, so nothing around its preview (rounded corners, margins) is black on the screen.
TEST(ScrollPreviewWindowXTest, WithoutACompositorNothingAroundThePreviewIsBlack) {
    ASSERT_FALSE(CompositingManager::isRunning());
    const InterfaceLanguage languageBefore = L10n::language();
    L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
    const auto restore = qScopeGuard([&] { L10n::setLanguage(languageBefore); });
    ScrollPreview model;
    QImage preview(280, 400, QImage::Format_RGB32);
    preview.fill(QColor(230, 230, 230));
    model.setSourceSize(QSizeF(280, 400));
    model.setPreview(preview);
    model.setHeight(400);
    model.setPaused(true);
    ScrollPreviewWindow window(model, [](ScrollPanelAction) {});
    const QRect frame(120, 90, 300, 460);
    window.setFrame(QRectF(frame));
    window.showWithoutActivating();

    const auto source = X11ScreenSource::open();
    ASSERT_TRUE(source);
    std::optional<QImage> shot;
    int black = -1;
    // Until the panel is on the screen: its frame no longer shows the root's plain grey or black.
    const bool settled = XTools::waitUntil([&] {
        shot = source->grab(frame, false);
        if (!shot) return false;
        const QImage pixels = shot->convertToFormat(QImage::Format_RGB32);
        black = 0;
        int light = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width(); ++x) {
                if (qRed(line[x]) + qGreen(line[x]) + qBlue(line[x]) < 12) ++black;
                if (qRed(line[x]) == 230 && qGreen(line[x]) == 230) ++light;
            }
        }
        return light > 1000 && black == 0;
    });
    EXPECT_TRUE(settled) << black << " black pixels on the panel";
}
