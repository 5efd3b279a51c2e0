#pragma once

#include "Models/EnumTraits.h"
#include "Models/Settings/GlobalHotkeyCombo.h"

#include <cstdint>
#include <optional>

// The global capture commands, in the order of menus and of the shortcut rows. The raw value is
// the title (shown through L10n::text) and the name the hot-key map is stored under.
enum class CaptureActionKind { areaOrWindow, scrolling, ocr, fullscreen, repeatLastArea, timer, openMainWindow };

template <>
struct EnumTraits<CaptureActionKind> {
    static constexpr std::array cases{
        std::pair{CaptureActionKind::areaOrWindow, "区域 / 窗口截屏"},
        std::pair{CaptureActionKind::scrolling, "滚动截图"},
        std::pair{CaptureActionKind::ocr, "OCR 文字识别"},
        std::pair{CaptureActionKind::fullscreen, "全屏截屏"},
        std::pair{CaptureActionKind::repeatLastArea, "重复上次区域"},
        std::pair{CaptureActionKind::timer, "延时截屏"},
        std::pair{CaptureActionKind::openMainWindow, "打开主窗口"},
    };
};

namespace CaptureActionKinds {

// Identifier of the scrolling capture's Escape hot key; never an action's.
inline constexpr std::uint32_t scrollEscapeRegistrationID = 0xFFFFFFFF;

QString systemImage(CaptureActionKind action);
// The id the action's global hot key is registered under (not the case index).
std::uint32_t hotkeyRegistrationID(CaptureActionKind action);
std::optional<CaptureActionKind> forRegistrationID(std::uint32_t id);
std::optional<GlobalHotkeyCombo> defaultHotkey(CaptureActionKind action);
bool requiresScreenCapturePermission(CaptureActionKind action);

}  // namespace CaptureActionKinds
