/*
 * Gives each settings tab its text and its icon name. Both are keyed by the enum, so a new tab
 * needs an entry in the table and a case in the switch.
 */
#pragma once

#include "Models/EnumTraits.h"

// The tabs of the settings window, in order.
enum class SettingsTab { general, shortcuts, save, about };

template <>
struct EnumTraits<SettingsTab> {
    static constexpr std::array cases{
        std::pair{SettingsTab::general, "通用"},
        std::pair{SettingsTab::shortcuts, "快捷键"},
        std::pair{SettingsTab::save, "保存"},
        std::pair{SettingsTab::about, "关于"},
    };
};

namespace SettingsTabs {

inline QString systemImage(SettingsTab tab) {
    // Without a default case, compilers can warn when a tab has no icon.
    switch (tab) {
    case SettingsTab::general: return QStringLiteral("gearshape");
    case SettingsTab::shortcuts: return QStringLiteral("command");
    case SettingsTab::save: return QStringLiteral("folder");
    case SettingsTab::about: return QStringLiteral("info.circle");
    }
    return {};
}

}  // namespace SettingsTabs
