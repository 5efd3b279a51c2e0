/*
 * Checks tooltips from two sides: the keys they name must be bound, and they must stay on the
 * screen. The first test takes a main window through four modes and parses the key text of its
 * tooltips back into sequences to look up. The second hovers a widget in a bare window near the
 * screen's right edge and measures the panel of the shared tooltip controller.
 */
#include "Models/ShortcutText.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioInstantTooltipController.h"
#include "Views/MainWindow.h"

#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Looks only at objects owned somewhere below the window, and compares an action's whole shortcut
// list but a QShortcut's single key. Whether the binding is enabled is not considered.
bool windowBinds(const QWidget& window, const QKeySequence& sequence) {
    for (const QAction* action : window.findChildren<QAction*>()) {
        if (action->shortcuts().contains(sequence)) return true;
    }
    for (const QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        if (shortcut->key() == sequence) return true;
    }
    return false;
}

TEST(MainWindowTooltipKeysTest, EveryKeyATooltipNamesIsBound) {
    KorvaneAppState state(false, std::make_unique<FakeClipboard>());
    MainWindow window(state);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hangFence(5000)));
    QImage image(40, 30, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::gray);
    // Counts the tooltips that reach the lookup, so the loop cannot pass by finding none. A widget
    // present in several modes counts once in each.
    int checked = 0;
    for (const AppMode mode : {AppMode::browse, AppMode::editor, AppMode::combine, AppMode::collage}) {
        state.setMode(mode);
        if (mode == AppMode::editor) state.editorVM().loadImage(image, std::nullopt, std::nullopt);
        QApplication::processEvents();
        for (const QWidget* widget : window.findChildren<QWidget*>()) {
            const InstantTooltip* tooltip = InstantTooltip::of(widget);
            if (!tooltip || !tooltip->shortcut() || tooltip->shortcut()->isEmpty()) continue;
            // The displayed text is parsed back, so the lookup tests what the user reads and not
            // the stored shortcut.
            const QString shown = ShortcutText::forDisplay(*tooltip->shortcut());
            const QKeySequence sequence = QKeySequence::fromString(shown, QKeySequence::PortableText);
            // Bare keys (the editor's tool letters), Ctrl+T and the browser's Ctrl+Up and Ctrl+R are
            // taken by the key dispatcher, which binds no action.
            static const QStringList dispatcherKeys{QStringLiteral("Ctrl+T"), QStringLiteral("Ctrl+Up"),
                                                    QStringLiteral("Ctrl+R")};
            if (sequence[0].keyboardModifiers() == Qt::NoModifier || dispatcherKeys.contains(shown)) continue;
            ++checked;
            EXPECT_TRUE(windowBinds(window, sequence))
                << rawValue(mode).toStdString() << ": " << tooltip->title().toStdString() << " names "
                << shown.toStdString();
        }
    }
    // The mode tabs, the pin and the zoom group at least.
    EXPECT_GE(checked, 8);
}

TEST(MainWindowTooltipKeysTest, ATooltipAtTheScreensRightEdgeStaysOnScreen) {
    QWidget window;
    window.resize(300, 80);
    QWidget* anchor = new QWidget(&window);
    anchor->setGeometry(276, 10, 22, 22);
    InstantTooltip::attach(anchor, QStringLiteral("A rather long hint at the very edge"), QStringLiteral("⌘+"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The anchor ends at 276 + 22 = 298 in a window 300 wide. Overhang 0 puts it just inside the
    // screen, 12 makes it straddle the edge, and 200 puts it wholly outside.
    for (const int overhang : {0, 12, 200}) {
        SCOPED_TRACE(overhang);
        window.move(screen.right() + 1 - window.width() + overhang, screen.top() + 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, hangFence(5000)));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), anchor->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(anchor, &enter);
        StudioInstantTooltipController& controller = StudioInstantTooltipController::shared();
        ASSERT_TRUE(controller.isVisible());
        // The pill (inside the window's shadow margin) lies within the screen, 8 points in.
        const QRect pill = controller.panel()->geometry().adjusted(10, 10, -10, -10);
        EXPECT_LE(pill.right(), screen.right() - 8 + 1);
        EXPECT_GE(pill.left(), screen.left() + 8);
        // The controller is shared, so without this the next pass could find the previous tooltip
        // still visible.
        controller.hideAll();
    }
}

}  // namespace
