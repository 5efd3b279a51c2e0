#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

struct xcb_connection_t;

// What every test against a real X server needs: input through xdotool, as a person gives it, and
// waiting on a condition instead of a fixed time.
namespace XTools {

// Runs xdotool with `arguments` and returns its standard output, trimmed. `exitCode` receives its
// exit status (-1 when it did not run to the end).
QString xdotool(const QStringList& arguments, int* exitCode = nullptr);

// Runs any helper program and returns its standard output untouched; `exitCode` as for xdotool.
QByteArray output(const QString& program, const QStringList& arguments, int* exitCode = nullptr);

// Runs any helper program; true when it ran and exited with status 0.
bool run(const QString& program, const QStringList& arguments);

// Where a window's client area lies on the screen, as xwininfo reports it (xdotool counts a window
// manager's frame offset twice); empty when the window is unknown.
QRect clientArea(const QString& windowId);

// Processes Qt events until `condition` holds or `timeoutMs` passes (longer in a sanitized build,
// whose program under test is as slow); the condition's last value.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// Presses `keys` (xdotool's names, e.g. "ctrl+shift+4") until `happened` holds, giving each press a
// few seconds: a program grabs its global hot keys only once it is done launching.
bool pressUntil(const QString& keys, const std::function<bool()>& happened, int timeoutMs = 20000);

// The screen's pixels in `area` once two grabs in a row agree and `drawn` holds for them (the program
// has drawn what it shows); null when that does not happen within `timeoutMs`. `scratchPng` is a
// file the grabs go through.
QImage settledArea(const QRect& area, const QString& scratchPng, const std::function<bool(const QImage&)>& drawn,
                   int timeoutMs = 30000);

// Equal pixel values (as 32-bit RGB), whatever the two images' formats and colour-space tags.
bool samePixels(const QImage& a, const QImage& b);

// For a failure message: the sizes, how many pixels differ and the first that does.
std::string pixelDifference(const QImage& actual, const QImage& expected);

// Waits until the X input focus is on `window` (a top-level window's id), where keys typed then go.
bool waitForInputFocus(unsigned long long window, int timeoutMs = 10000);

// Makes `windowId` the active window and waits until it has the input focus: keys sent before then
// go to whichever window had it, and are lost on a busy machine.
bool focusWindow(const QString& windowId, int timeoutMs = 10000);

// Makes `image` the root window's background: the X server itself paints it wherever no window
// covers the root, at once, so screen pixels never wait on a program repainting what a window hid.
bool setRootBackground(const QImage& image);

// The atom of `name` on `connection`, made when missing; 0 when the server did not answer.
std::uint32_t atom(xcb_connection_t* connection, const char* name);

// Sends a client message of `type` with 32-bit `data` to the client that made `window`.
void sendClientMessage(xcb_connection_t* connection, std::uint32_t window, std::uint32_t type,
                       const std::array<std::uint32_t, 3>& data);

// Waits until this process has handled every X event the server sent it so far, input from a
// finished xdotool among them: a message sent to ourselves after them comes back through the event
// loop, and the events queued before it are then delivered. False when it never came back.
bool inputHandled(int timeoutMs = 10000);

// Whether the X server shows `window` (a window id) now: mapped, and its parents too.
bool viewable(unsigned long long window);

// Whether a client holds the keyboard grab now: a grab tried from a connection of our own fails
// (and is released at once when it succeeds).
bool keyboardHeld();

// The screen's pixels in `area` (root coordinates) as the X server holds them now; null when they
// cannot be read.
QImage screenPixels(const QRect& area);

// Moves the pointer to `global` and waits until this process has received the motion there.
bool movePointer(QPoint global);

// Presses (`down`) or releases the left button where the pointer is and waits until this process
// has seen it; the pointer must be over one of its windows.
bool leftButton(bool down);

// A left click where the pointer is, seen by this process press and release alike.
bool click();

// The System V shared memory segments this process has attached, by address range.
QSet<QByteArray> sharedSegments();

}  // namespace XTools
