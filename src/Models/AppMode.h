#pragma once

#include "Models/EnumTraits.h"

#include <QString>

// The working mode of the main window; the order is that of the tabs and of Ctrl+1…Ctrl+4.
enum class AppMode { browse, editor, combine, collage };

template <>
struct EnumTraits<AppMode> {
    static constexpr std::array cases{
        std::pair{AppMode::browse, "浏览"},
        std::pair{AppMode::editor, "编辑"},
        std::pair{AppMode::combine, "拼图"},
        std::pair{AppMode::collage, "拼贴"},
    };
};

namespace AppModes {
QString displayName(AppMode mode);
QString systemImage(AppMode mode);
// "⌘1" … "⌘4" in the master text; shown through L10n's key display rule.
QString shortcutHint(AppMode mode);
}  // namespace AppModes
