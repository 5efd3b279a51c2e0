#include "State/Settings/SettingsWindowState.h"

#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "Platform/Hotkeys/KeyCodeTable.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "support/fakes/FakeHotkeyBackend.h"
#include "support/HangFence.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using K = CaptureActionKind;
const GlobalHotkeyCombo shiftCmd1{18, 0x300};
const GlobalHotkeyCombo ctrlOpt7{26, 0x900};

// A store that does not persist, a hot-key manager over a fake X server that holds the store's
// bindings, and a screen check the test controls.
struct Fixture {
    CaptureSettingsStore settings{false};
    FakeHotkeyBackend* backend = new FakeHotkeyBackend;
    GlobalHotkeyManager hotkeys{std::unique_ptr<HotkeyBackend>(backend)};
    bool readable = true;
    int checks = 0;
    std::unique_ptr<SettingsWindowState> state;

    Fixture() {
        settings.onHotkeysChanged = [this] { sync(); };
        sync();
        state = std::make_unique<SettingsWindowState>(settings, hotkeys, [this] {
            ++checks;
            return readable;
        });
    }
    void sync() {
        const HotkeyMap& map = settings.hotkeys();
        hotkeys.updateBindings(GlobalHotkeyManager::Bindings(map.keyValueBegin(), map.keyValueEnd()));
    }
    bool grabbed(const GlobalHotkeyCombo& combo) const {
        const auto keycode = KeyCodeTable::xKeycode(combo.keyCode);
        return keycode && backend->grabbed.count({*keycode, KeyCodeTable::xModifierMask(combo.carbonModifiers)}) > 0;
    }
};

// Every way out of a recording gives the hot keys back; the hot keys are never touched when no
// recording runs.
TEST(SettingsWindowStateTest, EveryEndOfARecordingRestoresTheHotKeys) {
    struct Case {
        const char* name;
        std::function<void(SettingsWindowState&)> end;
    };
    const Case cases[] = {
        {"captured", [](SettingsWindowState& s) { s.captured(ctrlOpt7); }},
        {"cancelled", [](SettingsWindowState& s) { s.endHotkeyRecording(); }},
        {"cleared", [](SettingsWindowState& s) { s.clearHotkey(K::fullscreen); }},
        {"defaults restored", [](SettingsWindowState& s) { s.restoreDefaultHotkeys(); }},
        {"tab switched", [](SettingsWindowState& s) { s.selectTab(SettingsTab::save); }},
        {"window closed", [](SettingsWindowState& s) { s.windowClosed(); }},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.grabbed(shiftCmd1)) << c.name;
        f.state->startRecording(K::fullscreen);
        EXPECT_TRUE(f.hotkeys.isSuspended()) << c.name;
        EXPECT_FALSE(f.grabbed(shiftCmd1)) << c.name;
        f.state->startRecording(K::scrolling);  // moving to another row keeps them suspended
        f.state->startRecording(K::fullscreen);
        EXPECT_TRUE(f.hotkeys.isSuspended()) << c.name;
        c.end(*f.state);
        EXPECT_FALSE(f.state->isRecording()) << c.name;
        EXPECT_FALSE(f.hotkeys.isSuspended()) << c.name;
        EXPECT_TRUE(f.grabbed(shiftCmd1)) << c.name;
    }
    // Destroying the state (the window gone) during a recording also resumes them.
    Fixture f;
    f.state->startRecording(K::ocr);
    f.state.reset();
    EXPECT_FALSE(f.hotkeys.isSuspended());

    // Without a recording nothing is re-registered.
    Fixture idle;
    const int grabs = idle.backend->grabCalls;
    idle.state->endHotkeyRecording();
    idle.state->windowClosed();
    idle.state->selectTab(SettingsTab::about);
    EXPECT_EQ(idle.backend->grabCalls, grabs);
}

TEST(SettingsWindowStateTest, ACapturedCombinationMovesFromItsOldAction) {
    Fixture f;
    f.state->startRecording(K::fullscreen);
    f.state->captured(shiftCmd1);
    EXPECT_EQ(f.settings.hotkey(K::fullscreen), shiftCmd1);
    EXPECT_EQ(f.settings.hotkey(K::areaOrWindow), std::nullopt);
    EXPECT_TRUE(f.grabbed(shiftCmd1));

    // A capture that arrives with no recording running binds nothing.
    f.state->captured(ctrlOpt7);
    EXPECT_FALSE(f.settings.hotkeys().values().contains(ctrlOpt7));
}

TEST(SettingsWindowStateTest, ClearingAnotherRowKeepsTheRecordingRunning) {
    Fixture f;
    f.state->startRecording(K::fullscreen);
    f.state->clearHotkey(K::ocr);
    EXPECT_EQ(f.state->recordingAction(), K::fullscreen);
    EXPECT_EQ(f.settings.hotkey(K::ocr), std::nullopt);
    EXPECT_TRUE(f.hotkeys.isSuspended());
}

TEST(SettingsWindowStateTest, RestoringEqualDefaultsStoresAndRegistersNothing) {
    Fixture f;
    QSignalSpy changed(&f.settings, &CaptureSettingsStore::hotkeysChanged);
    const int grabs = f.backend->grabCalls;
    f.state->restoreDefaultHotkeys();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(f.backend->grabCalls, grabs);

    f.settings.setHotkey(ctrlOpt7, K::timer);
    f.state->restoreDefaultHotkeys();
    EXPECT_EQ(f.settings.hotkeys(), CaptureSettingsStore::defaultHotkeysMap());
}

TEST(SettingsWindowStateTest, ClickingTheShownTabWritesNothing) {
    Fixture f;
    QSignalSpy changed(&f.settings, &CaptureSettingsStore::selectedSettingsTabChanged);
    f.state->selectTab(SettingsTab::general);
    EXPECT_EQ(changed.count(), 0);
    f.state->selectTab(SettingsTab::shortcuts);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(f.settings.selectedSettingsTab(), SettingsTab::shortcuts);
}

// A combination another program holds is reported on its action, not silently dropped.
TEST(SettingsWindowStateTest, ACombinationHeldElsewhereIsReported) {
    Fixture f;
    const auto keycode = KeyCodeTable::xKeycode(ctrlOpt7.keyCode);
    ASSERT_TRUE(keycode);
    f.backend->held.insert({*keycode, KeyCodeTable::xModifierMask(ctrlOpt7.carbonModifiers)});
    QSignalSpy registrations(&f.hotkeys, &GlobalHotkeyManager::registrationsChanged);
    f.state->startRecording(K::timer);
    f.state->captured(ctrlOpt7);
    EXPECT_GE(registrations.count(), 1);
    EXPECT_EQ(f.settings.hotkey(K::timer), ctrlOpt7);  // kept, although it cannot be grabbed now
    EXPECT_TRUE(f.state->isHeldElsewhere(K::timer));
    EXPECT_FALSE(f.state->isHeldElsewhere(K::areaOrWindow));
    // While recording the hot keys are all off, so nothing is claimed to be held.
    f.state->startRecording(K::ocr);
    EXPECT_FALSE(f.state->isHeldElsewhere(K::timer));
    f.state->clearHotkey(K::ocr);
    f.state->clearHotkey(K::timer);
    EXPECT_FALSE(f.state->isHeldElsewhere(K::timer));
}

// The quick answer at once, the live one a turn later; a window gone meanwhile takes it along.
TEST(SettingsWindowStateTest, ThePermissionCheckNeverOutlivesTheWindow) {
    Fixture f;
    f.readable = false;
    f.state->windowShown();
    EXPECT_FALSE(f.state->hasScreenPermission());
    f.readable = true;
    QSignalSpy changed(f.state.get(), &SettingsWindowState::screenPermissionChanged);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.state->hasScreenPermission());
    EXPECT_EQ(changed.count(), 1);

    f.state->refreshScreenPermissionLive();
    const int checks = f.checks;
    f.state.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.checks, checks);
}

TEST(SettingsWindowStateTest, CopyFeedbackLastsFromTheLastCopy) {
    Fixture f;
    f.state->markCommitCopied();
    EXPECT_TRUE(f.state->didCopyCommit());
    EXPECT_EQ(f.state->copyFeedbackTimer().interval(), 1600);
    EXPECT_TRUE(f.state->copyFeedbackTimer().isSingleShot());
    // A second copy restarts the one pending reset.
    f.state->markCommitCopied();
    EXPECT_TRUE(f.state->copyFeedbackTimer().isActive());
    f.state->copyFeedbackTimer().setInterval(0);
    f.state->markCommitCopied();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.state->didCopyCommit(); }, hangFence(10000)));
    f.state->markCommitCopied();
    f.state->windowClosed();
    EXPECT_FALSE(f.state->didCopyCommit());
    EXPECT_FALSE(f.state->copyFeedbackTimer().isActive());
}

}  // namespace
