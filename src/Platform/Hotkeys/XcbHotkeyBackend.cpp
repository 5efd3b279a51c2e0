/*
 * Holds global hot keys as key grabs on the X root window and reports their presses through
 * onPressed. Opening connects to the server, looks up the NumLock bit and puts a socket notifier
 * on the connection, which then drains events as they arrive. The NumLock bit has to be known
 * before the first grab, because grab and ungrab build the same four lock variants from it. Lock
 * bits are stripped from a press before it is reported, so the caller gets back the modifiers it
 * grabbed.
 */
#include "Platform/Hotkeys/XcbHotkeyBackend.h"

#include "Platform/Hotkeys/KeyCodeTable.h"
#include "Platform/X11/XcbConnection.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>

namespace {

constexpr std::uint32_t numLockKeysym = 0xff7f;
// The modifiers a binding can hold; everything else in a key event's state is ignored.
constexpr std::uint16_t bindingModifiers =
    KeyCodeTable::xShiftMask | KeyCodeTable::xControlMask | KeyCodeTable::xMod1Mask | KeyCodeTable::xMod4Mask;

}  // namespace

std::unique_ptr<XcbHotkeyBackend> XcbHotkeyBackend::open() {
    auto connection = XcbConnection::open();
    if (!connection) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<XcbHotkeyBackend>(new XcbHotkeyBackend(std::move(connection)));
}

XcbHotkeyBackend::XcbHotkeyBackend(std::unique_ptr<XcbConnection> connection) : connection_(std::move(connection)) {
    numLock_ = numLockMask();
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_->raw()), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
}

// Defined here because deleting the members needs their complete types. They are destroyed in
// reverse order, so the notifier goes before the connection whose descriptor it watches.
XcbHotkeyBackend::~XcbHotkeyBackend() = default;

// The modifier bit NumLock sits on (usually Mod2), from the server's modifier mapping.
std::uint16_t XcbHotkeyBackend::numLockMask() const {
    xcb_connection_t* c = connection_->raw();
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols) return KeyCodeTable::xMod2Mask;
    xcb_keycode_t* numLockCodes = xcb_key_symbols_get_keycode(symbols, numLockKeysym);
    xcb_key_symbols_free(symbols);
    std::uint16_t mask = 0;
    xcb_get_modifier_mapping_reply_t* mapping = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (mapping && numLockCodes) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping);
        const int perModifier = mapping->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8 && !mask; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                // The mapping holds eight rows of perModifier keycodes, in the order Shift, Lock,
                // Control, Mod1 to Mod5. A match in row 4 gives 1 << 4, which is Mod2. A zero code
                // is an unused slot, and a zero also ends the NumLock list.
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                for (const xcb_keycode_t* n = numLockCodes; code && *n; ++n) {
                    if (*n == code) mask = static_cast<std::uint16_t>(1u << modifier);
                }
            }
        }
    }
    std::free(mapping);
    std::free(numLockCodes);
    // The mask is still 0 when the reply failed or no modifier carries NumLock.
    return mask ? mask : KeyCodeTable::xMod2Mask;
}

bool XcbHotkeyBackend::grab(std::uint32_t keycode, std::uint16_t modifiers) {
    xcb_connection_t* c = connection_->raw();
    // A grab matches the modifier state exactly, so each state of the locks needs its own. With
    // NumLock on Mod2 the added bits are 0, 2, 16 and 18.
    const std::array<std::uint16_t, 4> variants{0, KeyCodeTable::xLockMask, numLock_,
                                                static_cast<std::uint16_t>(KeyCodeTable::xLockMask | numLock_)};
    std::array<xcb_void_cookie_t, 4> cookies{};
    for (std::size_t i = 0; i < variants.size(); ++i) {
        // All four requests go out before any is checked, which avoids a separate wait for each.
        cookies[i] =
            xcb_grab_key_checked(c, 1, connection_->root(), modifiers | variants[i],
                                 static_cast<xcb_keycode_t>(keycode), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    bool granted = true;
    for (const xcb_void_cookie_t& cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            granted = false;
            std::free(error);
        }
    }
    // All or nothing: a half-held combination would fire only with some locks on.
    if (!granted) ungrab(keycode, modifiers);
    // Waiting for the checks can move events from the socket into xcb's queue, where the notifier
    // does not see them, so they are drained here. onPressed can therefore run inside this call.
    readEvents();
    return granted;
}

void XcbHotkeyBackend::ungrab(std::uint32_t keycode, std::uint16_t modifiers) {
    xcb_connection_t* c = connection_->raw();
    for (const std::uint16_t variant : {std::uint16_t(0), KeyCodeTable::xLockMask, numLock_,
                                        static_cast<std::uint16_t>(KeyCodeTable::xLockMask | numLock_)}) {
        xcb_ungrab_key(c, static_cast<xcb_keycode_t>(keycode), connection_->root(), modifiers | variant);
    }
    // Ungrab requests are only buffered; without the flush the server could go on holding the
    // keys.
    connection_->flush();
}

void XcbHotkeyBackend::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->raw())) {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
            if (onPressed) onPressed(press->detail, static_cast<std::uint16_t>(press->state & bindingModifiers));
        }
        std::free(event);
    }
}
