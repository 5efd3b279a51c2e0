/*
 * Gives input to a real X server through helper programs and checks what came of it, in pixels,
 * window state, grabs and events this process received. Programs run through finish(), which waits
 * in waitUntil(), so Qt events are handled while a tool runs and also while a condition is polled.
 * Questions to the server itself go over a short-lived connection apart from Qt's. Where arrival
 * in this process matters, a watch is installed first, then the input or message is sent, then the
 * wait begins. The watches need a running application object. Only inputHandled() keeps state
 * between calls: its hidden window and a serial number.
 */
#include "support/XTools.h"

#include "support/HangFence.h"
#include "support/OverlayDrag.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <cstdint>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace XTools {

namespace {

// Records whether a pointer event at one global position has reached the application.
class PointerWatch final : public QObject {
public:
    // A filter on the application object sees events before the objects they are meant for, so it
    // does not matter which window the pointer lands on.
    explicit PointerWatch(QPoint target) : target_(target) { qApp->installEventFilter(this); }
    ~PointerWatch() override { qApp->removeEventFilter(this); }
    bool arrived() const { return arrived_; }

protected:
    // The three event types cover a move inside a window, entering one, and hovering. Returning
    // false lets the event go on to its receiver, so watching does not change what the test sees.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::HoverMove:
            if (static_cast<QSinglePointEvent*>(event)->globalPosition().toPoint() == target_) arrived_ = true;
            break;
        default: break;
        }
        return false;
    }

private:
    QPoint target_;
    bool arrived_ = false;
};

// Sees one client message of ours come through this process's X event handling.
class MarkerWatch final : public QAbstractNativeEventFilter {
public:
    // Both type and serial must match, so a marker left over from an earlier wait that ran out of
    // time cannot end this one.
    MarkerWatch(xcb_atom_t type, std::uint32_t serial) : type_(type), serial_(serial) {
        qApp->installNativeEventFilter(this);
    }
    ~MarkerWatch() override { qApp->removeNativeEventFilter(this); }
    bool arrived() const { return arrived_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of response_type marks events made by a send request, as the marker is. A
        // client message has code 33 and arrives as 161; masked with 0x7f it is 33 again.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->type != type_ || client->data.data32[0] != serial_) return false;
        arrived_ = true;
        // True ends the handling here: the marker means nothing to Qt.
        return true;
    }

private:
    xcb_atom_t type_;
    std::uint32_t serial_;
    bool arrived_ = false;
};

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// With null arguments the display comes from DISPLAY. xcb_connect returns an object even when it
// fails, so callers test xcb_connection_has_error instead of the pointer. The connection closes
// when the returned object goes out of scope.
Connection connect() { return Connection(xcb_connect(nullptr, nullptr), &xcb_disconnect); }

}  // namespace

// The condition may run programs or wait itself, as in pressUntil(). The deadline is only looked
// at between rounds, so a slow condition can carry the call past it.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(hangFence(timeoutMs));
    while (!deadline.hasExpired()) {
        if (condition()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    // One more look after the deadline: the condition may have come true in the last round of
    // events, and with a timeout of 0 this is the only check.
    return condition();
}

// Runs a program to its end while this process keeps answering its X events: xdotool's input may
// have to reach our own windows before it returns. -1 when it did not run to the end.
int finish(QProcess& process, const QString& program, const QStringList& arguments) {
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) return -1;
    // The result is not needed, since the process state is read again below. Waiting this way
    // rather than with waitForFinished() is what keeps events flowing.
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, 15000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        // Collects the killed process before the caller's QProcess is destroyed.
        process.waitForFinished(2000);
        return -1;
    }
    // A crash has no meaningful exit code, so it is reported as -1 like a program that never
    // started.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray output(const QString& program, const QStringList& arguments, int* exitCode) {
    QProcess process;
    const int code = finish(process, program, arguments);
    if (exitCode) *exitCode = code;
    return process.readAllStandardOutput();
}

QString xdotool(const QStringList& arguments, int* exitCode) {
    return QString::fromLocal8Bit(output(QStringLiteral("xdotool"), arguments, exitCode)).trimmed();
}

QRect clientArea(const QString& windowId) {
    const QStringList shape =
        QString::fromLocal8Bit(output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId})).split(u'\n');
    // An empty rectangle at the origin. If no line matches it stays empty, which is how an unknown
    // window shows.
    QRect geometry;
    for (const QString& line : shape) {
        // The name is what stands before the first colon and the value what follows it. "Width:
        // 640" gives "Width" and 640; text that is no number gives 0 but matches none of the names
        // below.
        const QString field = line.section(u':', 0, 0).trimmed();
        const int value = line.section(u':', 1).trimmed().toInt();
        // Moving keeps the size, and setting a size keeps the corner, so the lines may come in any
        // order. Left 100 and then width 640 covers columns 100 to 739.
        if (field == u"Absolute upper-left X") geometry.moveLeft(value);
        if (field == u"Absolute upper-left Y") geometry.moveTop(value);
        if (field == u"Width") geometry.setWidth(value);
        if (field == u"Height") geometry.setHeight(value);
    }
    return geometry;
}

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    return finish(process, program, arguments) == 0;
}

// Each round presses the keys once and then watches for a few seconds before pressing again. The
// keys may therefore be pressed several times, and `happened` has to hold whichever press caused
// it.
bool pressUntil(const QString& keys, const std::function<bool()>& happened, int timeoutMs) {
    return waitUntil(
        [&] {
        xdotool({QStringLiteral("key"), keys});
        return waitUntil(happened, 4000);
        },
        timeoutMs);
}

QImage settledArea(const QRect& area, const QString& scratchPng, const std::function<bool(const QImage&)>& drawn,
                   int timeoutMs) {
    // Grabs the area from the root window through the scratch file. A 300x200 area at (10,20) is
    // asked for as "300x200+10+20". A failed grab gives a null image, so an old file is not read
    // in its place.
    const auto grab = [&] {
        if (!run(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                  QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.left()).arg(area.top()),
                  scratchPng})) {
            return QImage();
        }
        return QImage(scratchPng).convertToFormat(QImage::Format_RGB32);
    };
    QImage previous;
    QImage now;
    const bool settled = waitUntil(
        [&] {
        // The last grab becomes `previous` and the new one `now`. In the first round `previous` is
        // null and cannot match, so at least two grabs are made. A failed grab also breaks the
        // pair: two good ones must follow it.
        previous = std::exchange(now, grab());
        return !now.isNull() && drawn(now) && samePixels(previous, now);
        },
        timeoutMs);
    return settled ? now : QImage();
}

bool samePixels(const QImage& a, const QImage& b) {
    // Two null images count as different, which settledArea() relies on in its first round.
    if (a.size() != b.size() || a.isNull()) return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        if (std::memcmp(x.constScanLine(row), y.constScanLine(row), std::size_t(x.width()) * 4) != 0) return false;
    }
    return true;
}

std::string pixelDifference(const QImage& actual, const QImage& expected) {
    // The loops below use one size for both images, so unequal sizes are reported before any pixel
    // is read.
    if (actual.size() != expected.size())
        return QStringLiteral("%1x%2 instead of %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height())
            .toStdString();
    const QImage x = actual.convertToFormat(QImage::Format_RGB32);
    const QImage y = expected.convertToFormat(QImage::Format_RGB32);
    qsizetype differing = 0;
    QString first;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb a = x.pixel(column, row), b = y.pixel(column, row);
            if (a == b) continue;
            // Only the first difference in row order is described, while the count goes on.
            // Colours are printed as eight hex digits with alpha first, such as ffff0000 for
            // opaque red.
            if (differing++ == 0)
                first = QStringLiteral(" first at (%1,%2): %3 instead of %4")
                            .arg(column)
                            .arg(row)
                            .arg(a, 8, 16, QLatin1Char('0'))
                            .arg(b, 8, 16, QLatin1Char('0'));
        }
    }
    return QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(x.width() * x.height()).toStdString() +
           first.toStdString();
}

bool waitForInputFocus(unsigned long long window, int timeoutMs) {
    // Output that is empty or no number parses as 0, which is no window's id, so a failed query
    // just leads to another try.
    return waitUntil([&] { return xdotool({QStringLiteral("getwindowfocus")}).toULongLong() == window; }, timeoutMs);
}

bool focusWindow(const QString& windowId, int timeoutMs) {
    // The exit code is not looked at: the focus wait below decides. The id must be decimal, as
    // xdotool prints it, because toULongLong() reads base 10 here.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), windowId});
    return waitForInputFocus(windowId.toULongLong(), timeoutMs);
}

bool setRootBackground(const QImage& image) {
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                                  &xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Depth 24 in 32-bit pixels, as Xvfb's default visual: the bytes of Format_RGB32.
    if (screen->root_depth != 24 || image.isNull()) return false;
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const auto width = std::uint16_t(pixels.width());
    const auto height = std::uint16_t(pixels.height());
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, width, height);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // Rows in pieces that fit one request.
    const std::size_t rowBytes = std::size_t(width) * 4;
    // The limit is given in units of 4 bytes; 64 bytes are kept back for the request's own header.
    // With a limit of 65535 units, 262076 bytes remain, and an image 1600 wide (6400 bytes a row)
    // goes in pieces of 40 rows.
    const std::size_t maxBytes = std::size_t(xcb_get_maximum_request_length(c)) * 4 - 64;
    // At least one row, or the loop below would not advance.
    const int rowsPerPut = int(std::max<std::size_t>(1, maxBytes / rowBytes));
    for (int y = 0; y < height; y += rowsPerPut) {
        const int rows = std::min(rowsPerPut, height - y);
        // Several rows are read from one pointer, so they must lie one after another without gaps,
        // as 32-bit rows allocated by QImage do.
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, std::uint16_t(rows), 0, std::int16_t(y), 0,
                      screen->root_depth, std::uint32_t(rowBytes * std::size_t(rows)), pixels.constScanLine(y));
    }
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    // Setting the background alone paints nothing; clearing does. Width and height 0 mean as far
    // as the window's right and bottom edges.
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    // The root keeps the pixmap's contents after its name is freed.
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    // A round trip: every request above has been carried out once the reply arrives.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return !xcb_connection_has_error(c);
}

std::uint32_t atom(xcb_connection_t* connection, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

void sendClientMessage(xcb_connection_t* connection, std::uint32_t window, std::uint32_t type,
                       const std::array<std::uint32_t, 3>& data) {
    // Zeroed first: the event holds five 32-bit values and only three are filled in.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it has selected.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // Requests wait in a local buffer, and no reply is asked for here that would push them out.
    xcb_flush(connection);
}

bool inputHandled(int timeoutMs) {
    // A window of this process for the message to come to, kept to the end: it is never shown.
    static QWindow* const target = [] {
        auto* window = new QWindow;
        window->create();
        return window;
    }();
    // Grows with each call, so each marker is told apart from those before it.
    static std::uint32_t serial = 0;
    const Connection connection = connect();
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) return false;
    const std::uint32_t type = atom(c, "KORVANE_TEST_MARKER");
    if (type == XCB_ATOM_NONE) return false;
    // Installed before the message is sent, so the marker cannot pass unseen.
    const MarkerWatch watch(type, ++serial);
    // The window belongs to Qt's connection, so the server queues the marker there, behind the
    // events it has already sent. Seeing it means those were read first.
    sendClientMessage(c, std::uint32_t(target->winId()), type, {serial, 0, 0});
    if (!waitUntil([&] { return watch.arrived(); }, timeoutMs)) return false;
    // What came before it was taken in the same pass; its delivery to the windows follows.
    QCoreApplication::processEvents();
    return true;
}

bool viewable(unsigned long long window) {
    const Connection connection = connect();
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) return false;
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(window)), nullptr), &std::free);
    // An unknown window gives an error instead of a reply and so counts as not viewable. A mapped
    // window under an unmapped parent has a different state and gives false too.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool keyboardHeld() {
    const Connection connection = connect();
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The grab comes from a separate client, so one held by this process through Qt is found just
    // like one held by another program.
    const std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> grab(
        xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr),
        &std::free);
    if (grab && grab->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        // Waits for a reply so that the server has carried out the release before this returns;
        // keys sent next are not caught by the trial grab.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return false;
    }
    // Only "already grabbed" counts as held. No reply, or a refusal for another reason, gives
    // false.
    return grab && grab->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

QImage screenPixels(const QRect& area) {
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                                  &xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c) || area.isEmpty()) return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Depth 24 in 32-bit pixels, as Xvfb's default visual: the bytes of Format_RGB32.
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, std::int16_t(area.x()), std::int16_t(area.y()),
                      std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(xcb_get_image_reply(c, cookie, nullptr),
                                                                             &std::free);
    // The image below reads width times height times 4 bytes from the reply, 20000 for 100x50, so
    // a shorter reply must be turned away. An area reaching off the screen gives an error and no
    // reply.
    if (!reply || reply->depth != 24 || xcb_get_image_data_length(reply.get()) < area.width() * area.height() * 4) {
        return {};
    }
    // The first image only borrows the reply's memory, which is freed on return; copy() makes one
    // that owns its pixels.
    return QImage(xcb_get_image_data(reply.get()), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32)
        .copy();
}

bool movePointer(QPoint global) {
    // Already there: X reports no motion, and Qt knows the position.
    if (QCursor::pos() == global) return true;
    // Made before xdotool starts: finish() handles events while it runs, so the motion may arrive
    // before xdotool returns.
    const PointerWatch watch(global);
    int exitCode = 0;
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
             QString::number(global.y())},
            &exitCode);
    return exitCode == 0 && waitUntil([&] { return watch.arrived(); });
}

bool leftButton(bool down) {
    int exitCode = 0;
    xdotool({down ? QStringLiteral("mousedown") : QStringLiteral("mouseup"), QStringLiteral("1")}, &exitCode);
    // Qt's button state changes as it handles the events, so this waits for delivery and not just
    // for the tool to end.
    return exitCode == 0 &&
           waitUntil([down] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton) == down; });
}

// The release is sent only once the press has been seen.
bool click() { return leftButton(true) && leftButton(false); }

QSet<QByteArray> sharedSegments() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    QSet<QByteArray> segments;
    if (!maps.open(QIODevice::ReadOnly)) return segments;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // The kernel lists System V segments under names starting with /SYSV. The address range is
        // the text before the first space, so a segment attached twice counts as two entries.
        if (line.contains("/SYSV")) segments.insert(line.left(line.indexOf(' ')));
    }
    return segments;
}

void dragOver(const QRect& area) {
    xdotool({QStringLiteral("mousemove"), QString::number(area.left()), QString::number(area.top())});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    // A stop at the centre with the button down, so the drag passes through the area instead of
    // jumping from corner to corner.
    xdotool({QStringLiteral("mousemove"), QString::number(area.center().x()), QString::number(area.center().y())});
    // Ends one pixel past QRect::right() and bottom(): from left 10 with width 100 the pointer
    // goes to 110, while right() is 109.
    xdotool({QStringLiteral("mousemove"), QString::number(area.left() + area.width()),
             QString::number(area.top() + area.height())});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

}  // namespace XTools
