#include "Views/Capture/ScrollCaptureScreenEnvironment.h"

#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "support/fakes/FakeHotkeyBackend.h"
#include "support/fakes/FakeScreenSource.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Escape is grabbed for the whole display while a capture runs: the grab must not outlive the
// environment, or no other program sees Escape again.
TEST(ScrollCaptureScreenEnvironmentTest, EscapeArmedWhenItGoesIsReleased) {
    auto backend = std::make_unique<FakeHotkeyBackend>();
    FakeHotkeyBackend& grabs = *backend;
    GlobalHotkeyManager hotkeys(std::move(backend));
    FakeScreenSource source;
    for (const bool disarmedFirst : {false, true}) {
        SCOPED_TRACE(disarmedFirst);
        {
            ScrollCaptureScreenEnvironment environment(source, hotkeys);
            environment.armEscape([] {});
            ASSERT_TRUE(hotkeys.isScrollEscapeArmed());
            ASSERT_EQ(grabs.grabbed.size(), 1u);
            if (disarmedFirst) environment.disarmEscape();
        }
        EXPECT_FALSE(hotkeys.isScrollEscapeArmed());
        EXPECT_TRUE(grabs.grabbed.empty());
    }
}

}  // namespace
