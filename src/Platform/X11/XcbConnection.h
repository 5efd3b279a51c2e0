#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;
struct xcb_screen_t;

// A private connection to the X server named by $DISPLAY, with the helpers every X11 layer needs.
// Each layer opens its own connection so it can be used from any thread, apart from Qt's.
class XcbConnection {
public:
    // Absent when no X server can be reached (for example a Wayland session without X access).
    static std::unique_ptr<XcbConnection> open();
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    xcb_connection_t* raw() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }
    std::uint32_t root() const;
    int screenNumber() const { return screenNumber_; }

    std::uint32_t atom(const char* name);
    QString atomName(std::uint32_t atom) const;

    // Raw bytes of a property (format 8, 16 or 32 as the server stores it); absent when unset.
    std::optional<QByteArray> property(std::uint32_t window, std::uint32_t property, std::uint32_t type) const;
    QList<std::uint32_t> cardinals(std::uint32_t window, const char* property, std::uint32_t type);
    static QList<std::uint32_t> words(const QByteArray& bytes);
    QString text(std::uint32_t window, const char* property);

    // Whether the X extension is present on this server.
    bool hasExtension(const char* name) const;
    void flush() const;
    // True once the connection broke (the server went away); it never recovers.
    bool hasError() const;

private:
    XcbConnection(xcb_connection_t* connection, xcb_screen_t* screen, int screenNumber);

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    int screenNumber_;
    QHash<QByteArray, std::uint32_t> atoms_;
};
