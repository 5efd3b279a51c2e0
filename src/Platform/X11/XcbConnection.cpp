/*
 * Wraps one xcb connection: open() connects and finds the default screen, and the query methods
 * send a request and block for its reply. A failed reply becomes an empty, absent or false result,
 * and the X error itself is not reported. property() is the base of cardinals() and text(), which
 * resolve names through atom() and its cache. That cache has no lock, so threads must not share
 * one object without their own locking.
 */
#include "Platform/X11/XcbConnection.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstdlib>
#include <cstring>

std::unique_ptr<XcbConnection> XcbConnection::open() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect hands back an object even when connecting failed, so the error check decides,
    // and the failed object must still be disconnected to free it.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // For a display such as ":0.1" the screen number is 1, so the iterator advances once.
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem || !it.data) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<XcbConnection>(new XcbConnection(connection, it.data, screenNumber));
}

// Takes over the connection. `screen` points into the connection's setup data and is valid only as
// long as the connection is open.
XcbConnection::XcbConnection(xcb_connection_t* connection, xcb_screen_t* screen, int screenNumber)
    : connection_(connection), screen_(screen), screenNumber_(screenNumber) {}

XcbConnection::~XcbConnection() { xcb_disconnect(connection_); }

std::uint32_t XcbConnection::root() const { return screen_->root; }

std::uint32_t XcbConnection::atom(const char* name) {
    const QByteArray key(name);
    if (const auto it = atoms_.constFind(key); it != atoms_.cend()) return *it;
    // The 0 lets the server create a name it does not know yet. A successful lookup costs one
    // round trip per name, then comes from the cache.
    const auto cookie = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(key.size()), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    const std::uint32_t value = reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
    std::free(reply);
    atoms_.insert(key, value);
    return value;
}

QString XcbConnection::atomName(std::uint32_t atom) const {
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr);
    if (!reply) return {};
    const QString name = QString::fromUtf8(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
    return name;
}

std::optional<QByteArray> XcbConnection::property(std::uint32_t window, std::uint32_t property,
                                                  std::uint32_t type) const {
    // Long enough for any title or window list we read; longer values are cut.
    constexpr uint32_t maxLongs = 1u << 20;
    // The length counts 32-bit units, so the limit is 4 MiB.
    const auto cookie = xcb_get_property(connection_, 0, window, property, type, 0, maxLongs);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    if (!reply) return std::nullopt;
    std::optional<QByteArray> result;
    // The server answers with type NONE for an unset property. One stored under another type than
    // asked for comes back present but empty.
    if (reply->type != XCB_ATOM_NONE) {
        const int length = xcb_get_property_value_length(reply);
        result = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    }
    std::free(reply);
    return result;
}

QList<std::uint32_t> XcbConnection::words(const QByteArray& bytes) {
    // Only whole words are kept: 10 bytes give 2 values and the last 2 bytes are dropped.
    QList<std::uint32_t> values(bytes.size() / 4);
    if (values.isEmpty()) return values;
    std::memcpy(values.data(), bytes.constData(), static_cast<size_t>(values.size()) * 4);
    return values;
}

QList<std::uint32_t> XcbConnection::cardinals(std::uint32_t window, const char* name, std::uint32_t type) {
    const auto bytes = property(window, atom(name), type);
    return bytes ? words(*bytes) : QList<std::uint32_t>{};
}

QString XcbConnection::text(std::uint32_t window, const char* name) {
    if (const auto utf8 = property(window, atom(name), atom("UTF8_STRING"))) return QString::fromUtf8(*utf8);
    return {};
}

bool XcbConnection::hasExtension(const char* name) const {
    const auto cookie = xcb_query_extension(connection_, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection_, cookie, nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}

void XcbConnection::flush() const { xcb_flush(connection_); }

bool XcbConnection::hasError() const { return xcb_connection_has_error(connection_) != 0; }
