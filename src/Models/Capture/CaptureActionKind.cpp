/*
 * Fixed lookups for each capture action: symbol name, hot-key id, default shortcut and need for
 * screen-capture permission. The id mapping is written down once, and the reverse lookup searches
 * through it.
 */
#include "Models/Capture/CaptureActionKind.h"

namespace CaptureActionKinds {

QString systemImage(CaptureActionKind action) {
    switch (action) {
    case CaptureActionKind::areaOrWindow: return QStringLiteral("viewfinder");
    case CaptureActionKind::scrolling: return QStringLiteral("arrow.up.and.down");
    case CaptureActionKind::ocr: return QStringLiteral("text.viewfinder");
    case CaptureActionKind::fullscreen: return QStringLiteral("rectangle.inset.filled");
    case CaptureActionKind::repeatLastArea: return QStringLiteral("arrow.clockwise");
    case CaptureActionKind::timer: return QStringLiteral("timer");
    case CaptureActionKind::openMainWindow: return QStringLiteral("macwindow");
    }
    // With no default label above, the compiler can warn about a forgotten action; only a value
    // outside the enum gets here.
    return {};
}

std::uint32_t hotkeyRegistrationID(CaptureActionKind action) {
    // Ids must stay distinct and non-zero: the reverse lookup returns the first match, and 0 is
    // the fallback for no action.
    switch (action) {
    case CaptureActionKind::areaOrWindow: return 1;
    case CaptureActionKind::scrolling: return 7;
    case CaptureActionKind::ocr: return 2;
    case CaptureActionKind::fullscreen: return 3;
    case CaptureActionKind::repeatLastArea: return 4;
    case CaptureActionKind::timer: return 5;
    case CaptureActionKind::openMainWindow: return 6;
    }
    return 0;
}

std::optional<CaptureActionKind> forRegistrationID(std::uint32_t id) {
    // Id 7 gives scrolling; 0 and scrollEscapeRegistrationID match no action and give none.
    for (const CaptureActionKind action : allCases<CaptureActionKind>()) {
        if (hotkeyRegistrationID(action) == id) return action;
    }
    return std::nullopt;
}

std::optional<GlobalHotkeyCombo> defaultHotkey(CaptureActionKind action) {
    using C = GlobalHotkeyCombo;
    switch (action) {
    case CaptureActionKind::areaOrWindow: return C{18, C::commandMask | C::shiftMask};
    case CaptureActionKind::ocr: return C{19, C::commandMask | C::shiftMask};
    case CaptureActionKind::openMainWindow: return C{35, C::commandMask | C::optionMask};
    // The remaining actions start without a shortcut.
    default: return std::nullopt;
    }
}

// A newly added action counts as needing permission unless it is excluded here.
bool requiresScreenCapturePermission(CaptureActionKind action) { return action != CaptureActionKind::openMainWindow; }

}  // namespace CaptureActionKinds
