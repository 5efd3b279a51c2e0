#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>

#include <expected>
#include <memory>

class XcbConnection;

// Reads what another program offers on the clipboard (the CLIPBOARD selection), over an X
// connection of its own, so that an owner that answers slowly, never, or with endless data holds up
// only the calling thread, and never past the deadline or the size cap. Large data arrives in
// pieces (INCR) and is counted as it arrives. One reader per thread.
class X11SelectionReader {
public:
    enum class Failure { noDisplay, noOwner, refused, timedOut, tooLarge };

    // Absent without an X server.
    static std::unique_ptr<X11SelectionReader> open();
    ~X11SelectionReader();
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    // The formats the owner offers ("image/png", "text/uri-list", …).
    std::expected<QList<QByteArray>, Failure> targets(QDeadlineTimer deadline);
    // The data of one format, refused as soon as it grows past maxBytes.
    std::expected<QByteArray, Failure> read(const QByteArray& target, QDeadlineTimer deadline, qint64 maxBytes);

private:
    explicit X11SelectionReader(std::unique_ptr<XcbConnection> connection);
    std::expected<QByteArray, Failure> convert(std::uint32_t target, QDeadlineTimer deadline, qint64 maxBytes);

    std::unique_ptr<XcbConnection> connection_;
    std::uint32_t window_ = 0;
};
