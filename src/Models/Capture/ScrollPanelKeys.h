#pragma once

#include "Models/Capture/ScrollPanelAction.h"

#include <Qt>

#include <optional>

// The scrolling capture panel's keys: Ctrl+C copies, Ctrl+W closes, C resumes, Return or Enter edits,
// Escape pauses or closes. Any other modifier combination is left to the default handling.
namespace ScrollPanelKeys {

std::optional<ScrollPanelAction> action(Qt::KeyboardModifiers modifiers, int key);

}  // namespace ScrollPanelKeys
