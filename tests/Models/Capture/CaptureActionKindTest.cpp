/*
 * Pins the fixed facts of each capture action: its title, which doubles as raw value, its hotkey
 * registration number, its default hotkey and whether it needs screen capture permission. One
 * table lists them in declaration order, and both lookups are also run backwards.
 */
#include "Models/Capture/CaptureActionKind.h"

#include <gtest/gtest.h>

namespace {

GlobalHotkeyCombo combo(std::uint32_t key, std::uint32_t modifiers) { return GlobalHotkeyCombo{key, modifiers}; }

}  // namespace

TEST(CaptureActionKindTest, TitlesIdsAndDefaults) {
    using K = CaptureActionKind;
    const struct {
        K action;
        const char* title;
        std::uint32_t id;
        std::optional<GlobalHotkeyCombo> hotkey;
    } rows[] = {
        {K::areaOrWindow, "区域 / 窗口截屏", 1, combo(18, 0x300)},
        {K::scrolling, "滚动截图", 7, std::nullopt},
        {K::ocr, "OCR 文字识别", 2, combo(19, 0x300)},
        {K::fullscreen, "全屏截屏", 3, std::nullopt},
        {K::repeatLastArea, "重复上次区域", 4, std::nullopt},
        {K::timer, "延时截屏", 5, std::nullopt},
        {K::openMainWindow, "打开主窗口", 6, combo(35, 0x900)},
    };
    const auto all = allCases<K>();
    // This must stop the test, since the loop indexes rows by the position in all.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& row = rows[i];
        EXPECT_EQ(all[i], row.action);
        EXPECT_EQ(rawValue(row.action), QString::fromUtf8(row.title));
        EXPECT_EQ(fromRaw<K>(QString::fromUtf8(row.title)), row.action);
        // The numbers do not follow the list order: scrolling is second but has 7. Deriving them
        // from the position would break this.
        EXPECT_EQ(CaptureActionKinds::hotkeyRegistrationID(row.action), row.id);
        EXPECT_EQ(CaptureActionKinds::forRegistrationID(row.id), row.action);
        EXPECT_EQ(CaptureActionKinds::defaultHotkey(row.action), row.hotkey);
        EXPECT_EQ(CaptureActionKinds::requiresScreenCapturePermission(row.action), row.action != K::openMainWindow);
    }
    // This differs from the real title in its last character only, so matching has to be exact.
    EXPECT_FALSE(fromRaw<K>(QStringLiteral("滚动截屏")).has_value());
    // That number is taken by a hotkey that is not an action, so it must not map to one.
    EXPECT_FALSE(CaptureActionKinds::forRegistrationID(CaptureActionKinds::scrollEscapeRegistrationID).has_value());
}
