#include "State/Settings/CaptureSettingsStore.h"
#include "Views/Capture/CaptureTrayIcon.h"
#include "Views/Common/AppAppearanceApplier.h"
#include "Views/Common/FileDialogFolderChooser.h"
#include "Views/Common/StudioAppearance.h"

#include <QImage>

#include <gtest/gtest.h>

// Wired as the application wires it: the store's appearance reaches the application palette.
TEST(AppAppearanceApplierTest, AppearanceReachesTheApplicationPalette) {
    CaptureSettingsStore store(false);  // the real environment; nothing is read or written
    store.attachViews(AppAppearanceApplier::apply, std::make_shared<FileDialogFolderChooser>());
    store.setAppearance(AppAppearanceMode::dark);
    EXPECT_EQ(StudioAppearance::shared().preference(), StudioAppearance::Preference::dark);
    EXPECT_TRUE(StudioAppearance::shared().isDark());
    store.setAppearance(AppAppearanceMode::light);
    EXPECT_FALSE(StudioAppearance::shared().isDark());
    store.setAppearance(AppAppearanceMode::system);
    EXPECT_EQ(StudioAppearance::shared().preference(), StudioAppearance::Preference::system);
}

// The tray icon stands on the desktop's panel: Korvane's own dark windows do not make it light on a
// light panel.
TEST(AppAppearanceApplierTest, TheTrayIconFollowsTheDesktopNotTheWindows) {
    CaptureSettingsStore store(false);
    store.attachViews(AppAppearanceApplier::apply, std::make_shared<FileDialogFolderChooser>());
    const bool desktopDark = StudioAppearance::shared().desktopIsDark();
    for (const AppAppearanceMode mode : {AppAppearanceMode::dark, AppAppearanceMode::light}) {
        store.setAppearance(mode);
        CaptureTrayIcon tray([] { return QList<TrayMenuEntry>{}; });
        const QImage icon = tray.icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        double lightness = 0;
        int ink = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                if (pixel.alpha() < 200) continue;
                lightness += pixel.lightnessF();
                ++ink;
            }
        }
        ASSERT_GT(ink, 0);
        EXPECT_EQ(lightness / ink > 0.5, desktopDark) << "windows " << int(mode);
    }
    store.setAppearance(AppAppearanceMode::system);
}
