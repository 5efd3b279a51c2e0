/*
 * Listens for raw key presses on an X connection of its own and emits escapePressed() from Qt's
 * event loop. The constructor is a chain of checks, each leaving early with `notifier_` still
 * null, which is what isWatching() reports. Once set up, the socket notifier calls readEvents()
 * when the connection has data.
 */
#include "Platform/X11/XInputEscapeWatcher.h"

#include "Platform/Hotkeys/KeyCodeTable.h"
#include "Platform/X11/XcbConnection.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace {

constexpr std::uint32_t escapeKeyCode = 53;

}  // namespace

XInputEscapeWatcher::XInputEscapeWatcher(QObject* parent) : QObject(parent), connection_(XcbConnection::open()) {
    const auto keycode = KeyCodeTable::xKeycode(escapeKeyCode);
    if (!connection_ || !keycode) return;
    escapeKeycode_ = *keycode;
    xcb_connection_t* c = connection_->raw();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present) return;
    extensionOpcode_ = extension->major_opcode;
    xcb_input_xi_query_version_reply_t* version =
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr);
    const bool hasXI2 = version && version->major_version >= 2;
    std::free(version);
    if (!hasXI2) return;

    // The request reads the mask words directly behind the header, whose length of 1 counts 32-bit
    // words, so the two must stay adjacent.
    struct {
        xcb_input_event_mask_t header;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS};
    xcb_input_xi_select_events(c, connection_->root(), 1, &selection.header);
    // No reply is awaited for the selection, so without a flush it could sit in the output buffer.
    connection_->flush();
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &XInputEscapeWatcher::readEvents);
}

XInputEscapeWatcher::~XInputEscapeWatcher() = default;

void XInputEscapeWatcher::readEvents() {
    bool pressed = false;
    // Empties the queue before emitting, so several presses read in one go give one signal.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->raw())) {
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (generic->extension == extensionOpcode_ && generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
                const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
                pressed = pressed || raw->detail == escapeKeycode_;
            }
        }
        std::free(event);
    }
    if (pressed) emit escapePressed();
}
