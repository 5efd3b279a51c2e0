/*
 * Checks the shortcuts tab from the click that starts a recording to the key grabs that result. A
 * row's button starts recording in the window's state, a key press or a direct call supplies the
 * combination, and the store keeps it. The store's change callback then makes the fixture pass the
 * bindings to the hotkey manager, whose fake backend shows what is grabbed or held. The last test
 * compares the quick reference list with its expected texts.
 */
#include "Views/Settings/SettingsWindowFixture.h"

#include "Models/L10n.h"
#include "Models/Settings/OverlayCheatItem.h"
#include "Platform/Hotkeys/KeyCodeTable.h"
#include "State/Settings/SettingsWindowState.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Settings/HotkeyEventCapture.h"
#include "Views/Settings/HotkeyRecorderButton.h"
#include "Views/Settings/ShortcutsSettingsTab.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using K = CaptureActionKind;

// Selects the page before fetching it, as currentTabAs() returns the page on show; each caller
// checks for null.
ShortcutsSettingsTab* openShortcuts(SettingsWindowFixture& f) {
    f.select(SettingsTab::shortcuts);
    return f.window->currentTabAs<ShortcutsSettingsTab>();
}

// The rows with the default bindings, then what recording, capturing and clearing show.
TEST(ShortcutsSettingsTabTest, RowsShowBindingsAndTheRecordingPrompt) {
    SettingsWindowFixture f;
    ShortcutsSettingsTab* tab = openShortcuts(f);
    ASSERT_NE(tab, nullptr);
    const std::pair<K, const char*> expected[] = {
        {K::areaOrWindow, "Ctrl+Shift+1"},  {K::scrolling, "Click to record"},      {K::ocr, "Ctrl+Shift+2"},
        {K::fullscreen, "Click to record"}, {K::repeatLastArea, "Click to record"}, {K::timer, "Click to record"},
        {K::openMainWindow, "Ctrl+Alt+P"},
    };
    for (const auto& [action, text] : expected) {
        EXPECT_EQ(tab->recorder(action)->boxText(), QString::fromUtf8(text)) << rawValue(action).toStdString();
        // Only a bound row can be cleared. Both kinds of text begin with C, so the second letter
        // decides: Ctrl+Shift+1 is a binding, Click to record is not.
        EXPECT_EQ(tab->recorder(action)->clearButton()->isEnabled(), text[0] == 'C' && text[1] == 't');
    }

    tab->recorder(K::fullscreen)->recordButton()->click();
    EXPECT_EQ(tab->recorder(K::fullscreen)->boxText(), QStringLiteral("Press keys…"));
    EXPECT_TRUE(tab->recorder(K::fullscreen)->clearButton()->isEnabled());  // a way out, though unbound
    // Recording belongs to the window and not to a row, so starting it on the timer must end it on
    // the full screen row.
    tab->recorder(K::timer)->recordButton()->click();                       // the prompt moves
    EXPECT_EQ(tab->recorder(K::fullscreen)->boxText(), QStringLiteral("Click to record"));
    EXPECT_TRUE(tab->recorder(K::timer)->isRecording());
    tab->recorder(K::timer)->recordButton()->click();  // clicking it again cancels
    EXPECT_FALSE(f.window->state().isRecording());
    // The global hot keys must work again once recording is cancelled; left suspended, they would
    // stay dead.
    EXPECT_FALSE(f.hotkeys.isSuspended());

    // Recording Ctrl+Shift+1 for the full screen takes it from the area capture.
    tab->recorder(K::fullscreen)->recordButton()->click();
    // Hands the combination to the state without a key event. Code 18 with mask 0x300 is
    // Ctrl+Shift+1, which the area capture holds by default.
    f.window->state().captured({18, 0x300});
    EXPECT_EQ(tab->recorder(K::fullscreen)->boxText(), QStringLiteral("Ctrl+Shift+1"));
    EXPECT_EQ(tab->recorder(K::areaOrWindow)->boxText(), QStringLiteral("Click to record"));

    tab->recorder(K::fullscreen)->clearButton()->click();
    EXPECT_EQ(f.settings->hotkey(K::fullscreen), std::nullopt);
    // By now the area capture has lost its key and the full screen row is empty, so the whole map
    // must come back, not just the row cleared last.
    tab->restoreDefaultsButton()->click();
    EXPECT_EQ(f.settings->hotkeys(), CaptureSettingsStore::defaultHotkeysMap());
}

TEST(ShortcutsSettingsTabTest, TheTimerRowFollowsTheCountdown) {
    SettingsWindowFixture f;
    ShortcutsSettingsTab* tab = openShortcuts(f);
    ASSERT_NE(tab, nullptr);
    // The 3 is the delay of a fresh store. The subtitle has to follow the store while the tab is
    // open, with no new selection of the page.
    EXPECT_TRUE(tab->subtitle(K::timer)->text().contains(QStringLiteral("3-second")));
    f.settings->setTimerDelaySeconds(5);
    EXPECT_TRUE(tab->subtitle(K::timer)->text().contains(QStringLiteral("5-second")));
    EXPECT_TRUE(tab->subtitle(K::areaOrWindow)->text().contains(QStringLiteral("Ctrl+Shift+1")));
}

// A key press in the window while recording lands in the row; the old key is given up.
TEST(ShortcutsSettingsTabTest, APressedCombinationIsRecordedForTheRow) {
    SettingsWindowFixture f;
    ShortcutsSettingsTab* tab = openShortcuts(f);
    ASSERT_NE(tab, nullptr);
    int beeps = 0;
    // Replaces the sound with a counter, which tells a refused press from one that was never seen.
    f.window->recorder().beep = [&] { ++beeps; };
    tab->recorder(K::areaOrWindow)->recordButton()->click();
    ASSERT_TRUE(f.window->recorder().isActive());
    const auto xKey = [](std::uint32_t code) { return KeyCodeTable::xKeycode(code).value_or(0); };
    // The 0 here is the stored code of the A key, not a missing value. Shift+A is refused, and
    // recording must go on afterwards so that the user can try again.
    QKeyEvent rejected(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, xKey(0), 0, 0);
    QApplication::sendEvent(f.window.get(), &rejected);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(f.window->state().isRecording());
    QKeyEvent accepted(QEvent::KeyPress, Qt::Key_7, Qt::ControlModifier | Qt::AltModifier, xKey(26), 0, 0);
    QApplication::sendEvent(f.window.get(), &accepted);
    EXPECT_FALSE(f.window->state().isRecording());
    EXPECT_EQ(f.settings->hotkey(K::areaOrWindow), (GlobalHotkeyCombo{26, 0x900}));
    EXPECT_EQ(tab->recorder(K::areaOrWindow)->boxText(), QStringLiteral("Ctrl+Alt+7"));
    // The backend knows grabs by X keycode and X modifier mask, so the stored numbers are
    // converted first. Ctrl+Shift+1 must be released and Ctrl+Alt+7 grabbed, which shows that the
    // change went past the store to the hotkey manager.
    EXPECT_EQ(f.backend->grabbed.count({xKey(18), KeyCodeTable::xModifierMask(0x300)}), 0u);
    EXPECT_EQ(f.backend->grabbed.count({xKey(26), KeyCodeTable::xModifierMask(0x900)}), 1u);
}

TEST(ShortcutsSettingsTabTest, AHeldCombinationIsReportedOnItsRow) {
    SettingsWindowFixture f;
    const auto keycode = KeyCodeTable::xKeycode(26).value_or(0);
    // Must be in place before setHotkey() below, because the store's callback passes the new
    // binding on to the manager.
    f.backend->held.insert({keycode, KeyCodeTable::xModifierMask(0x900)});
    ShortcutsSettingsTab* tab = openShortcuts(f);
    ASSERT_NE(tab, nullptr);
    // This window is never shown, so isVisible() would be false in any case. isVisibleTo() asks
    // whether the note would appear along with the tab.
    EXPECT_FALSE(tab->heldNote(K::timer)->isVisibleTo(tab));
    f.settings->setHotkey(GlobalHotkeyCombo{26, 0x900}, K::timer);
    EXPECT_TRUE(tab->heldNote(K::timer)->isVisibleTo(tab));
    EXPECT_FALSE(tab->heldNote(K::ocr)->isVisibleTo(tab));
    EXPECT_EQ(f.settings->hotkey(K::timer), (GlobalHotkeyCombo{26, 0x900}));  // kept all the same
}

// The note of a held combination takes a line of its own under the subtitle, whole, in both languages
// (it was cut and drawn over the subtitle).
TEST(ShortcutsSettingsTabTest, TheHeldNoteHasALineOfItsOwn) {
    // The language is shared by the whole process, so it is kept here and put back at the end for
    // the tests that follow.
    const InterfaceLanguage before = L10n::language();
    for (const InterfaceLanguage language : {InterfaceLanguage::simplifiedChinese, InterfaceLanguage::english}) {
        SCOPED_TRACE(int(language));
        // Set before the fixture is built, so that the window creates its texts in this language.
        L10n::setLanguage(language);
        SettingsWindowFixture f;
        f.backend->held.insert({KeyCodeTable::xKeycode(26).value_or(0), KeyCodeTable::xModifierMask(0x900)});
        f.window->show();
        ShortcutsSettingsTab* tab = openShortcuts(f);
        ASSERT_NE(tab, nullptr);
        f.settings->setHotkey(GlobalHotkeyCombo{26, 0x900}, K::timer);
        // Layout changes arrive as posted events. Handling them now gives the new note its final
        // place before the rectangles are read.
        QApplication::processEvents();
        const QLabel* note = tab->heldNote(K::timer);
        ASSERT_TRUE(note->isVisible());
        // Widgets under different parents have positions that cannot be compared, so each
        // rectangle is mapped to the tab's coordinates.
        const auto box = [tab](const QWidget* w) { return QRect(w->mapTo(tab, QPoint(0, 0)), w->size()); };
        EXPECT_GE(box(note).top(), box(tab->subtitle(K::timer)).bottom());
        EXPECT_FALSE(box(note).intersects(box(tab->recorder(K::timer))));
        // A wrapped label is whole when its height is enough for its width; one on a single line
        // is whole when its width is enough for the text.
        EXPECT_TRUE(note->wordWrap() ? note->heightForWidth(note->width()) <= note->height()
                                     : note->sizeHint().width() <= note->width());
    }
    L10n::setLanguage(before);
}

TEST(ShortcutsSettingsTabTest, TheQuickReferenceListsTwelveEntriesInOrder) {
    // The expected texts are English, so this test needs the process to be running in that
    // language.
    const QList<OverlayCheatItem> items = OverlayCheatItems::all();
    const std::pair<const char*, const char*> expected[] = {
        {"Hold Z + scroll", "Magnify (2×–6×)"},
        {"Hold Ctrl and drag", "Slow 0.25× moves"},
        {"WASD / Super+WASD", "Resize corners"},
        {"HJKL / ↑↓←→", "Move (Shift 10 px / Alt 1 px)"},
        {"Space", "Area ↔ window / move in a drag"},
        {"Drag + Shift / Alt", "Square / centred"},
        {"E / Enter / double-click", "Annotate"},
        {"Ctrl+C", "Copy to the clipboard only"},
        {"Ctrl+P", "Pin on top"},
        {"Ctrl+T", "Recognise text offline"},
        {"Ctrl+S", "Quick save by template"},
        {"Esc / right-click", "Close / cancel"},
    };
    // Stops here when the lengths differ, since the loop reads the list at every expected
    // position.
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(items[qsizetype(i)].key, QString::fromUtf8(expected[i].first)) << i;
        EXPECT_EQ(items[qsizetype(i)].desc, QString::fromUtf8(expected[i].second)) << i;
    }
}

}  // namespace
