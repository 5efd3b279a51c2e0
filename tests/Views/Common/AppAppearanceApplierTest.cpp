#include "State/CaptureSettingsStore.h"
#include "Views/Common/AppAppearanceApplier.h"
#include "Views/Common/FileDialogFolderChooser.h"
#include "Views/Common/StudioAppearance.h"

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
