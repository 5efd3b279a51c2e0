/*
 * Runs the manager on a real X server, with xdotool supplying the key presses. Bindings become
 * grabs on the manager's connection, and a matching press comes back through onTrigger or the
 * scroll Escape callback. To show that a key was not delivered, a test presses it first, then
 * presses a grabbed key and waits for that one. Setting up bindings, suspension and the Escape
 * grab therefore has to come before the keys are sent.
 */
#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "Platform/Hotkeys/KeyCodeTable.h"
#include "Platform/X11/XcbConnection.h"
#include "Platform/Hotkeys/XcbHotkeyBackend.h"
#include "support/XTools.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace {

using XTools::waitUntil;

// Key presses reach the manager in order on its one X connection, so once a later grabbed key has
// been handled, every key pressed before it has been too: no fixed wait decides a result.
void xdotoolKey(const QString& keys) { XTools::xdotool({QStringLiteral("key"), keys}); }

// If the backend cannot be opened the manager stays null, so each test asserts it before use. The
// callback captures this, which ties it to the harness's address.
struct Harness {
    std::unique_ptr<GlobalHotkeyManager> manager;
    std::vector<CaptureActionKind> triggered;

    Harness() {
        auto backend = XcbHotkeyBackend::open();
        if (!backend) return;
        manager = std::make_unique<GlobalHotkeyManager>(std::move(backend));
        manager->onTrigger = [this](CaptureActionKind action) { triggered.push_back(action); };
    }
};

}  // namespace

TEST(GlobalHotkeyManagerXTest, PressedHotKeyReachesItsCallbackUnlessSuspended) {
    Harness h;
    ASSERT_TRUE(h.manager);
    // Codes 18 and 19 are the physical 1 and 2 keys, and 0x300 is Control plus Shift. Only the
    // second is pressed first, which shows that the action follows the key.
    h.manager->updateBindings({{CaptureActionKind::areaOrWindow, {18, 0x300}}, {CaptureActionKind::ocr, {19, 0x300}}});
    xdotoolKey(QStringLiteral("ctrl+shift+2"));
    ASSERT_TRUE(waitUntil([&] { return !h.triggered.empty(); }));
    EXPECT_EQ(h.triggered, (std::vector{CaptureActionKind::ocr}));

    // While suspended only the scrolling capture's Escape is grabbed: it closes the sequence.
    h.manager->setSuspended(true);
    int escapes = 0;
    h.manager->armScrollEscape([&] { ++escapes; });
    xdotoolKey(QStringLiteral("ctrl+shift+1"));
    xdotoolKey(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return escapes == 1; }));
    // Still the one ocr entry: Ctrl+Shift+1 was sent before the Escape that has now arrived, so it
    // would have been recorded by this point.
    EXPECT_EQ(h.triggered.size(), 1u);
    h.manager->disarmScrollEscape();

    // Resuming brings the earlier bindings back without another updateBindings call.
    h.manager->setSuspended(false);
    xdotoolKey(QStringLiteral("ctrl+shift+1"));
    ASSERT_TRUE(waitUntil([&] { return h.triggered.size() == 2; }));
    EXPECT_EQ(h.triggered.back(), CaptureActionKind::areaOrWindow);
}

TEST(GlobalHotkeyManagerXTest, NumLockDoesNotGetInTheWay) {
    Harness h;
    ASSERT_TRUE(h.manager);
    h.manager->updateBindings({{CaptureActionKind::openMainWindow, {35, 0x900}}});
    // Held down, NumLock's modifier is in the state of the next key press.
    XTools::xdotool({QStringLiteral("keydown"), QStringLiteral("Num_Lock")});
    // An X grab matches the modifier state exactly, so a grab for Control and Mod1 alone would
    // miss this press while NumLock's bit is set.
    xdotoolKey(QStringLiteral("ctrl+alt+p"));
    // Released before the assertion, which leaves the test on failure and would otherwise keep the
    // key down on the server.
    XTools::xdotool({QStringLiteral("keyup"), QStringLiteral("Num_Lock")});
    ASSERT_TRUE(waitUntil([&] { return !h.triggered.empty(); }));
    EXPECT_EQ(h.triggered, (std::vector{CaptureActionKind::openMainWindow}));
}

TEST(GlobalHotkeyManagerXTest, CombinationHeldByAnotherClientIsSkipped) {
    // Another program grabs Ctrl+Alt+P first.
    const auto other = XcbConnection::open();
    ASSERT_TRUE(other);
    const auto keycode = static_cast<xcb_keycode_t>(*KeyCodeTable::xKeycode(35));
    const std::uint16_t mask = KeyCodeTable::xModifierMask(0x900);
    // The checked request waits for the server's answer, so the grab is in place before the
    // manager tries the same one. A null result means it succeeded. X refuses a second client the
    // same key and modifiers on one window.
    xcb_generic_error_t* error = xcb_request_check(
        other->raw(),
        xcb_grab_key_checked(other->raw(), 1, other->root(), mask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);

    Harness h;
    ASSERT_TRUE(h.manager);
    h.manager->updateBindings(
        {{CaptureActionKind::openMainWindow, {35, 0x900}}, {CaptureActionKind::ocr, {19, 0x300}}});
    // The refused combination is absent, yet the ocr binding is registered, so one conflict does
    // not stop the others.
    EXPECT_EQ(h.manager->registeredActions(), (std::vector{CaptureActionKind::ocr}));
    xdotoolKey(QStringLiteral("ctrl+alt+p"));
    // Closes the sequence: once this press is seen, the Ctrl+Alt+P before it would have been seen
    // too.
    xdotoolKey(QStringLiteral("ctrl+shift+2"));
    ASSERT_TRUE(waitUntil([&] { return !h.triggered.empty(); }));
    EXPECT_EQ(h.triggered, (std::vector{CaptureActionKind::ocr}));
}

TEST(GlobalHotkeyManagerXTest, EscapeOfScrollingCaptureWorksWhileSuspended) {
    Harness h;
    ASSERT_TRUE(h.manager);
    h.manager->updateBindings({{CaptureActionKind::ocr, {19, 0x300}}});
    int escapes = 0;
    // Suspended before arming, so the Escape grab has to be made during suspension and not merely
    // survive it.
    h.manager->setSuspended(true);
    h.manager->armScrollEscape([&] { ++escapes; });
    xdotoolKey(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return escapes == 1; }));

    h.manager->disarmScrollEscape();
    // Needed for the closing Ctrl+Shift+2 below, which is not grabbed while suspended.
    h.manager->setSuspended(false);
    xdotoolKey(QStringLiteral("Escape"));
    xdotoolKey(QStringLiteral("ctrl+shift+2"));
    ASSERT_TRUE(waitUntil([&] { return !h.triggered.empty(); }));
    // The Escape sent after disarming came before the hotkey that has now been handled, so a count
    // of 1 shows it was not delivered.
    EXPECT_EQ(escapes, 1);
}
