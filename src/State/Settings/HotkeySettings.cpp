/*
 * Turns the hot-key map into compact JSON and back, and decides which map a store starts with.
 * load() decodes first, falls back to the defaults, and adds the main-window binding to an older
 * map when nothing conflicts. It writes nothing itself: the caller stores the flag and, if told
 * to, the map.
 */
#include "State/Settings/HotkeySettings.h"

#include "Platform/Settings/TypedSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace HotkeySettings {
namespace {

// Used for both the conflict test and the insertion, so the two cannot drift apart.
const GlobalHotkeyCombo openMainWindowHotkey{35, GlobalHotkeyCombo::commandMask | GlobalHotkeyCombo::optionMask};

}  // namespace

HotkeyMap defaults() {
    HotkeyMap map;
    for (const CaptureActionKind action : allCases<CaptureActionKind>()) {
        if (const auto combo = CaptureActionKinds::defaultHotkey(action)) map.insert(action, *combo);
    }
    return map;
}

std::optional<HotkeyMap> decode(const QVariant& stored) {
    if (stored.typeId() != QMetaType::QByteArray) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    HotkeyMap map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto combo = GlobalHotkeyCombo::fromJson(it.value());
        // Checked before the action name, so a bad combination under an unknown action also
        // rejects the map.
        if (!combo) return std::nullopt;
        if (const auto action = fromRaw<CaptureActionKind>(it.key())) map.insert(*action, *combo);
    }
    return map;
}

QByteArray encode(const HotkeyMap& map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) object.insert(rawValue(it.key()), it.value().toJson());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Loaded load(const QVariant& storedMap, const QVariant& migratedFlag) {
    const auto decoded = decode(storedMap);
    // Reports no added binding, so the caller does not overwrite the unreadable value with
    // defaults.
    if (!decoded) return {defaults(), false};
    Loaded loaded{*decoded, false};
    // Adding the binding when another action already uses the combination would give one
    // combination two owners.
    const bool taken =
        loaded.map.contains(CaptureActionKind::openMainWindow) ||
        std::ranges::any_of(loaded.map, [](const GlobalHotkeyCombo& c) { return c == openMainWindowHotkey; });
    if (!TypedSettings::boolReading(migratedFlag) && !taken) {
        loaded.map.insert(CaptureActionKind::openMainWindow, openMainWindowHotkey);
        loaded.migrationAddedBinding = true;
    }
    return loaded;
}

}  // namespace HotkeySettings
