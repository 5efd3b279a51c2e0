/*
 * Drives the hotkey manager through a fake backend, so key presses and grab conflicts can be
 * staged in memory. A press goes from the harness to the backend as an X keycode and modifier
 * mask, and the manager calls onTrigger once the event loop has run. The tests compare the
 * recorded actions with what the manager says it registered and what the backend holds as grabbed.
 * Bindings have to be set before a press can trigger an action.
 */
#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "Platform/Hotkeys/KeyCodeTable.h"

#include "support/fakes/FakeHotkeyBackend.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The manager owns the backend, and the raw pointer beside it is valid only while the manager
// lives. onTrigger captures this, so a harness must stay where it was constructed.
struct Harness {
    FakeHotkeyBackend* backend;
    std::unique_ptr<GlobalHotkeyManager> manager;
    std::vector<CaptureActionKind> triggered;
    int escapes = 0;

    Harness() {
        auto fake = std::make_unique<FakeHotkeyBackend>();
        // Taken before the move below, which leaves fake null.
        backend = fake.get();
        manager = std::make_unique<GlobalHotkeyManager>(std::move(fake));
        manager->onTrigger = [this](CaptureActionKind action) { triggered.push_back(action); };
    }

    // The keycode lookup is dereferenced unchecked, so combo must use a key the table knows.
    // Running the event loop here lets callers check results straight away.
    void press(const GlobalHotkeyCombo& combo) {
        backend->press(*KeyCodeTable::xKeycode(combo.keyCode), KeyCodeTable::xModifierMask(combo.carbonModifiers));
        QCoreApplication::processEvents();
    }
};

// Actions without a default hotkey get no entry at all, rather than an empty combination.
GlobalHotkeyManager::Bindings defaults() {
    GlobalHotkeyManager::Bindings bindings;
    for (const CaptureActionKind action : allCases<CaptureActionKind>()) {
        if (const auto combo = CaptureActionKinds::defaultHotkey(action)) bindings[action] = *combo;
    }
    return bindings;
}

// Key code 18 is the physical 1 key and 0x300 becomes Control plus Shift on X, so this is pressed
// as Ctrl+Shift+1.
const GlobalHotkeyCombo shiftCmd1{18, 0x300};
const GlobalHotkeyCombo shiftCmd2{19, 0x300};
const GlobalHotkeyCombo optCmdP{35, 0x900};
const GlobalHotkeyCombo escape{53, 0};

}  // namespace

TEST(GlobalHotkeyManagerTest, DefaultBindingsReachTheirActions) {
    Harness h;
    h.manager->updateBindings(defaults());
    h.press(shiftCmd1);
    h.press(shiftCmd2);
    h.press(optCmdP);
    EXPECT_EQ(h.triggered, (std::vector{CaptureActionKind::areaOrWindow, CaptureActionKind::ocr,
                                        CaptureActionKind::openMainWindow}));

    auto bindings = defaults();
    // 0x1100 sets the bits that become Control and Mod4. The new entry joins a full set of
    // defaults because updateBindings replaces the whole set.
    bindings[CaptureActionKind::scrolling] = GlobalHotkeyCombo{1, 0x1100};
    h.manager->updateBindings(bindings);
    h.triggered.clear();
    h.press(GlobalHotkeyCombo{1, 0x1100});
    EXPECT_EQ(h.triggered, (std::vector{CaptureActionKind::scrolling}));
}

TEST(GlobalHotkeyManagerTest, HeldCombinationIsSkippedAndOthersStillRegister) {
    Harness h;
    // Marked as held before updateBindings, since that call is what attempts the grabs. Key and
    // mask must match the openMainWindow default exactly for the conflict to occur.
    h.backend->held.insert({*KeyCodeTable::xKeycode(35), KeyCodeTable::xModifierMask(0x900)});
    h.manager->updateBindings(defaults());
    EXPECT_EQ(h.manager->registeredActions(), (std::vector{CaptureActionKind::areaOrWindow, CaptureActionKind::ocr}));
    h.press(shiftCmd2);
    EXPECT_EQ(h.triggered, (std::vector{CaptureActionKind::ocr}));

    h.manager->updateBindings({});
    EXPECT_TRUE(h.manager->registeredActions().empty());
    EXPECT_TRUE(h.backend->grabbed.empty());
}

TEST(GlobalHotkeyManagerTest, SuspensionWithdrawsGrabsAndActsOnlyOnChange) {
    Harness h;
    h.manager->updateBindings(defaults());
    h.manager->setSuspended(true);
    h.manager->setSuspended(true);
    EXPECT_TRUE(h.backend->grabbed.empty());
    h.press(shiftCmd1);
    EXPECT_TRUE(h.triggered.empty());

    // New bindings while suspended are only stored.
    auto bindings = defaults();
    bindings.erase(CaptureActionKind::ocr);
    // Sampled after suspending, so the comparison covers the update alone.
    const int callsBefore = h.backend->grabCalls;
    h.manager->updateBindings(bindings);
    EXPECT_EQ(h.backend->grabCalls, callsBefore);

    h.manager->setSuspended(false);
    // The ocr binding erased during suspension stays gone, so resuming registers the stored set
    // and not the one active before.
    EXPECT_EQ(h.manager->registeredActions(),
              (std::vector{CaptureActionKind::areaOrWindow, CaptureActionKind::openMainWindow}));
    h.press(shiftCmd1);
    EXPECT_EQ(h.triggered, (std::vector{CaptureActionKind::areaOrWindow}));
}

TEST(GlobalHotkeyManagerTest, ScrollEscapeIgnoresSuspensionAndIsHeldOnce) {
    Harness h;
    h.manager->updateBindings(defaults());
    int first = 0;
    int second = 0;
    h.manager->armScrollEscape([&] { ++first; });
    // Arming again replaces the callback: the single Escape below reaches second and not first,
    // and one grab remains.
    h.manager->armScrollEscape([&] { ++second; });
    h.manager->setSuspended(true);
    h.press(escape);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Suspension leaves the Escape grab alone.
    EXPECT_EQ(h.backend->grabbed.size(), 1u);

    h.manager->disarmScrollEscape();
    EXPECT_FALSE(h.manager->isScrollEscapeArmed());
    h.press(escape);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(h.backend->grabbed.empty());
}

TEST(GlobalHotkeyManagerTest, PressIsHandledAfterTheKeyEvent) {
    Harness h;
    h.manager->updateBindings(defaults());
    // Goes to the backend directly because Harness::press would run the event loop and hide the
    // delay being checked.
    h.backend->press(*KeyCodeTable::xKeycode(18), KeyCodeTable::xModifierMask(0x300));
    EXPECT_TRUE(h.triggered.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(h.triggered.size(), 1u);
}
