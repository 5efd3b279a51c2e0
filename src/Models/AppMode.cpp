/*
 * Gives the modes and the editor tools their localised names and icon names. Names are looked up
 * from the enum's raw value, so changing a raw value also changes the text that L10n is asked for.
 */
#include "Models/AppMode.h"

#include "Models/Editor/EditorTool.h"
#include "Models/L10n.h"

namespace AppModes {

QString displayName(AppMode mode) { return L10n::text(rawValue(mode)); }

QString systemImage(AppMode mode) {
    switch (mode) {
    case AppMode::browse: return QStringLiteral("photo.on.rectangle");
    case AppMode::editor: return QStringLiteral("square.and.pencil");
    case AppMode::combine: return QStringLiteral("square.stack.3d.down.right");
    case AppMode::collage: return QStringLiteral("rectangle.split.2x2");
    }
    // Reached only by a value outside the enum, as every mode returns above.
    return {};
}

// Counts from the enum's order: `browse` is 0 and gives "⌘1", `collage` is 3 and gives "⌘4".
// Reordering the modes renumbers the hints.
QString shortcutHint(AppMode mode) { return QStringLiteral("⌘%1").arg(static_cast<int>(mode) + 1); }

}  // namespace AppModes

namespace EditorTools {

QString displayName(EditorTool tool) { return L10n::text(rawValue(tool)); }

QString systemImage(EditorTool tool) {
    switch (tool) {
    case EditorTool::crop: return QStringLiteral("crop");
    case EditorTool::flip: return QStringLiteral("arrow.left.and.right.righttriangle.left.righttriangle.right");
    case EditorTool::rotate: return QStringLiteral("rotate.right");
    case EditorTool::straighten: return QStringLiteral("level");
    case EditorTool::resize: return QStringLiteral("arrow.up.left.and.arrow.down.right");
    }
    return {};
}

}  // namespace EditorTools
