/*
 * Asks the clipboard's owner to convert its data into a property on a tiny window that is never
 * mapped, then reads that property back. Listing the formats and reading one of them both go
 * through convert(), which looks for an owner, requests the conversion, waits for the answer and
 * collects the result, at once or piece by piece. The deadline is one point in time handed to each
 * event wait, so the pieces of a long transfer share it instead of each starting anew.
 */
#include "Platform/X11/X11SelectionReader.h"

#include "Platform/X11/XcbConnection.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <poll.h>

namespace {

// XCB hands out replies and events as malloc'ed memory that the caller frees, so the default
// delete would be the wrong match.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The next event of the connection that passes `wanted`, waiting no longer than the deadline;
// other events are dropped (the window is ours alone).
template <typename Wanted>
XcbReply<xcb_generic_event_t> waitForEvent(xcb_connection_t* connection, QDeadlineTimer deadline, Wanted wanted) {
    for (;;) {
        // Empty the queue before sleeping: XCB may already have read events off the socket, and
        // poll() would not wake for those.
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
            if (wanted(event.get())) return event;
        }
        if (xcb_connection_has_error(connection)) return nullptr;
        const qint64 left = deadline.remainingTime();
        if (left == 0) return nullptr;
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        // An endless deadline reports -1 and sleeps until the socket is readable; others sleep a
        // second at most, which also keeps the value within int. With 2500 ms left and no events,
        // the sleeps are up to 1000, 1000 and 500 ms, the rest being worked out anew each round. A
        // signal only starts another round.
        const int ready = ::poll(&descriptor, 1, left < 0 ? -1 : int(std::min<qint64>(left, 1000)));
        if (ready < 0 && errno != EINTR) return nullptr;
    }
}

// The top bit marks events made by another client with SendEvent. Selection owners answer that
// way, so comparing the unmasked byte would miss their notice.
std::uint8_t typeOf(const xcb_generic_event_t* event) { return event->response_type & 0x7f; }

}  // namespace

std::unique_ptr<X11SelectionReader> X11SelectionReader::open() {
    auto connection = XcbConnection::open();
    if (!connection) return nullptr;
    return std::unique_ptr<X11SelectionReader>(new X11SelectionReader(std::move(connection)));
}

X11SelectionReader::X11SelectionReader(std::unique_ptr<XcbConnection> connection) : connection_(std::move(connection)) {
    xcb_connection_t* c = connection_->raw();
    window_ = xcb_generate_id(c);
    // Property changes carry the pieces of incremental transfers.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, connection_->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    connection_->flush();
}

X11SelectionReader::~X11SelectionReader() {
    xcb_destroy_window(connection_->raw(), window_);
    connection_->flush();
}

std::expected<QList<QByteArray>, X11SelectionReader::Failure> X11SelectionReader::targets(QDeadlineTimer deadline) {
    // Atoms take four bytes each, so this leaves room for 16384 formats.
    constexpr qint64 maxTargetBytes = 64 * 1024;
    const auto data = convert(connection_->atom("TARGETS"), deadline, maxTargetBytes);
    if (!data) return std::unexpected(data.error());
    QList<QByteArray> names;
    for (const std::uint32_t atom : XcbConnection::words(*data)) {
        const QString name = connection_->atomName(atom);
        if (!name.isEmpty()) names.append(name.toLatin1());
    }
    return names;
}

std::expected<QByteArray, X11SelectionReader::Failure> X11SelectionReader::read(const QByteArray& target,
                                                                                QDeadlineTimer deadline,
                                                                                qint64 maxBytes) {
    return convert(connection_->atom(target.constData()), deadline, maxBytes);
}

std::expected<QByteArray, X11SelectionReader::Failure> X11SelectionReader::convert(std::uint32_t target,
                                                                                   QDeadlineTimer deadline,
                                                                                   qint64 maxBytes) {
    xcb_connection_t* c = connection_->raw();
    const std::uint32_t selection = connection_->atom("CLIPBOARD");
    const std::uint32_t property = connection_->atom("KORVANE_SELECTION");
    const std::uint32_t incremental = connection_->atom("INCR");

    const XcbReply<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr)};
    if (!owner) return std::unexpected(Failure::noDisplay);
    // Checked before converting, because the server answers a request without an owner with
    // property None, which would look like a refusal below.
    if (owner->owner == XCB_NONE) return std::unexpected(Failure::noOwner);

    // Clears what an abandoned transfer may have left, so old data is not taken for the new
    // answer.
    xcb_delete_property(c, window_, property);
    xcb_convert_selection(c, window_, selection, target, property, XCB_CURRENT_TIME);
    connection_->flush();
    const auto notified = waitForEvent(c, deadline, [&](const xcb_generic_event_t* event) {
        if (typeOf(event) != XCB_SELECTION_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        return notify->requestor == window_ && notify->selection == selection;
    });
    if (!notified) return std::unexpected(connection_->hasError() ? Failure::noDisplay : Failure::timedOut);
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(notified.get())->property == XCB_NONE) {
        return std::unexpected(Failure::refused);
    }

    // The size first, so that data past the cap is never fetched.
    auto fetch = [&](bool remove) -> std::expected<std::pair<std::uint32_t, QByteArray>, Failure> {
        const XcbReply<xcb_get_property_reply_t> sized{xcb_get_property_reply(
            c, xcb_get_property(c, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr)};
        if (!sized) return std::unexpected(Failure::noDisplay);
        if (qint64(sized->bytes_after) > maxBytes) return std::unexpected(Failure::tooLarge);
        // Lengths are requested in 4-byte units, rounded up: 10 bytes ask for 3 units. The read
        // must reach the end, since the server deletes the property only when no bytes remain
        // after it.
        const std::uint32_t longs = (sized->bytes_after + 3) / 4;
        const XcbReply<xcb_get_property_reply_t> reply{xcb_get_property_reply(
            c, xcb_get_property(c, remove, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longs), nullptr)};
        if (!reply) return std::unexpected(Failure::noDisplay);
        const int length = xcb_get_property_value_length(reply.get());
        return std::pair{reply->type,
                         QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length)};
    };

    // Reading also deletes the property. For an incremental transfer that deletion is the signal
    // for the owner to begin.
    auto first = fetch(true);
    connection_->flush();
    if (!first) return std::unexpected(first.error());
    if (first->first != incremental) return std::move(first->second);
    // The owner's announced size is a lower bound of what follows.
    const QList<std::uint32_t> announced = XcbConnection::words(first->second);
    // An announcement without a number is let through; the running total in the loop still
    // enforces the cap.
    if (!announced.isEmpty() && qint64(announced.front()) > maxBytes) return std::unexpected(Failure::tooLarge);

    // Incremental: the owner puts one piece at a time; an empty piece ends the data.
    QByteArray data;
    for (;;) {
        // Our own deletions raise property notices too, so only new values count as pieces.
        const auto changed = waitForEvent(c, deadline, [&](const xcb_generic_event_t* event) {
            if (typeOf(event) != XCB_PROPERTY_NOTIFY) return false;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            return notify->window == window_ && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!changed) return std::unexpected(connection_->hasError() ? Failure::noDisplay : Failure::timedOut);
        // Deleting each piece as it is read asks the owner for the next one.
        auto piece = fetch(true);
        connection_->flush();
        if (!piece) return std::unexpected(piece.error());
        if (piece->second.isEmpty()) return data;
        // fetch() limits a single piece, this limits the sum: with a cap of 100 bytes, 60
        // collected and a piece of 50 pass there but stop here at 110.
        if (data.size() + piece->second.size() > maxBytes) {
            xcb_delete_property(c, window_, property);
            connection_->flush();
            return std::unexpected(Failure::tooLarge);
        }
        data += piece->second;
    }
}
