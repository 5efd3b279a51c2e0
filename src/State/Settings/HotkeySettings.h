#pragma once

#include "Models/Capture/CaptureActionKind.h"
#include "Models/Settings/GlobalHotkeyCombo.h"

#include <QByteArray>
#include <QMap>
#include <QVariant>

#include <optional>

using HotkeyMap = QMap<CaptureActionKind, GlobalHotkeyCombo>;

// The stored hot-key map (a JSON object keyed by the actions' raw titles) and its one migration:
// maps stored before the main-window hot key existed gain ⌥⌘P for it, once.
namespace HotkeySettings {

inline constexpr const char* mapKey = "korvane.settings.hotkeys";
inline constexpr const char* migratedKey = "korvane.settings.migrated.openMainWindowHotkey";

// Every action's default binding.
HotkeyMap defaults();

// One malformed member spoils the whole map; members that name no action are dropped.
std::optional<HotkeyMap> decode(const QVariant& stored);
QByteArray encode(const HotkeyMap& map);

struct Loaded {
    HotkeyMap map;
    bool migrationAddedBinding = false;  // then the map is written back
};
// The map a store starts with, from the stored map and the stored migration flag.
Loaded load(const QVariant& storedMap, const QVariant& migratedFlag);

}  // namespace HotkeySettings
