/*
 * Checks pinned images from three sides: the manager that owns the pins, the panel that holds zoom
 * and opacity, and the content view with its hover controls. Input enters at the view or the
 * panel. The view turns it into callbacks, the panel changes its own state, and the manager
 * reports closings, counts and requests for the editor. View tests record these callbacks in
 * Calls, while manager tests count them in Reports. Events are sent directly to widgets, and a
 * fake clipboard and a manual clock keep most results independent of the desktop and of real time.
 */
#include "Views/Capture/PinHoverDragOutButton.h"
#include "Views/Capture/PinHoverIconButton.h"
#include "Views/Capture/PinnedImageContentView.h"
#include "Views/Capture/PinnedImageManager.h"
#include "Views/Capture/PinnedImagePanel.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/ManualTimerSource.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

QImage image(QSize size) {
    QImage result(size, QImage::Format_RGBA8888_Premultiplied);
    result.fill(Qt::darkMagenta);
    return result;
}

struct Reports {
    int closedImages = 0;
    int openedInEditor = 0;
};

// The callbacks hold a reference to the reports, so those must live for as long as the manager can
// still call them.
void watch(PinnedImageManager& pins, Reports& reports) {
    pins.onCloseImage = [&reports](const QImage&) { ++reports.closedImages; };
    pins.onOpenInEditor = [&reports](const QImage&) { ++reports.openedInEditor; };
}

// What the content view asked for.
struct Calls {
    QList<QPointF> drags;
    QStringList actions;
    QList<double> zooms;
    QList<double> opacities;

    PinnedImageContentView::Callbacks callbacks() {
        // Makes a callback that appends the given name. Only the pointer is captured, which is
        // enough because each name is a string literal.
        const auto note = [this](const char* name) {
            return [this, name] { actions.append(QString::fromLatin1(name)); };
        };
        return {
            .onDragDelta = [this](double dx, double dy) { drags.append(QPointF(dx, dy)); },
            .onDoubleClick = note("edit"),
            .onScrollZoom = [this](double d) { zooms.append(d); },
            .onMagnifyZoom = [this](double m) { zooms.append(m); },
            .onScrollOpacity = [this](double d) { opacities.append(d); },
            .onCopy = note("copy"),
            .onResetTransform = note("reset"),
            .onClose = note("close"),
            .onCloseAll = note("closeAll"),
        };
    }
};

// Takes the angle before the pixels, while the Qt event takes them the other way round. A line
// wheel fills in the angle, at 120 for a notch, and a trackpad the pixels. The event has been
// handled when the function returns.
void wheel(QWidget& target, QPoint angle, QPoint pixels, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(20, 20), target.mapToGlobal(QPointF(20, 20)), pixels, angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &event);
}

// Sends the enter event itself, so the real pointer stays where it is and the window need not lie
// below it.
void hover(QWidget& target) {
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), target.mapToGlobal(QPointF(20, 20)));
    QApplication::sendEvent(&target, &enter);
}

}  // namespace

TEST(PinnedImageManagerTest, PinsCascadeAndKeysCloseOrEdit) {
    FakeClipboard clipboard;
    PinnedImageManager pins(clipboard);
    Reports reports;
    watch(pins, reports);
    const QUuid first = pins.pin(image(QSize(200, 100)), std::nullopt);
    const QUuid second = pins.pin(image(QSize(200, 100)), std::nullopt);
    const qreal scale = std::max(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
    // The image's pixels are divided by the screen's scale, with a floor of 80 by 60. At scale 1
    // the panel is 200 by 100; at scale 2 it is 100 by 60, as a height of 50 is raised to the
    // floor.
    EXPECT_EQ(pins.panel(first)->size(),
              QSize(int(std::max(std::round(200 / scale), 80.0)), int(std::max(std::round(100 / scale), 60.0))));
    // Both pins have the same image and no place of their own, so the second is shifted to keep
    // the first in sight.
    EXPECT_EQ(pins.panel(second)->pos() - pins.panel(first)->pos(), QPoint(24, 24));

    QTest::keyClick(pins.panel(first), Qt::Key_Escape);
    EXPECT_EQ(pins.pinCount(), 1);
    EXPECT_EQ(reports.closedImages, 1);
    QTest::keyClick(pins.panel(second), Qt::Key_P, Qt::ControlModifier);  // taken, nothing happens
    EXPECT_EQ(pins.pinCount(), 1);
    // Return sends the image to the editor and removes the pin as well, which brings the count to
    // zero.
    QTest::keyClick(pins.panel(second), Qt::Key_Return);
    EXPECT_EQ(pins.pinCount(), 0);
    EXPECT_EQ(reports.openedInEditor, 1);
    EXPECT_EQ(reports.closedImages, 1);  // sending to the editor is no close
    EXPECT_TRUE(clipboard.written.isEmpty());
}

TEST(PinnedImageManagerTest, WheelZoomsWithinItsLimitsAndCloseAllCopiesNothing) {
    FakeClipboard clipboard;
    PinnedImageManager pins(clipboard);
    Reports reports;
    watch(pins, reports);
    PinnedImagePanel& panel = *pins.panel(pins.pin(image(QSize(400, 300)), QRectF(100, 100, 400, 300)));
    const QSize base = panel.size();
    // More than enough to reach the limit: 0.8 to the sixth is about 0.262 and to the seventh
    // about 0.210, so the factor stops at 0.25 on the seventh call.
    for (int i = 0; i < 40; ++i) panel.adjustZoomByFactor(0.8);
    EXPECT_DOUBLE_EQ(panel.zoomFactor(), 0.25);
    // The zoomed size has its own floor of 64 by 48. A base of 400 by 300 stays above it with 100
    // by 75.
    EXPECT_EQ(panel.size(), QSize(std::max(int(std::round(base.width() * 0.25)), 64),
                                  std::max(int(std::round(base.height() * 0.25)), 48)));
    // A value that is not a number must be dropped before it is multiplied in, since it would
    // spoil every later factor.
    panel.adjustZoomByFactor(std::nan(""));
    panel.adjustZoomByFactor(1.001);  // below the step that counts
    EXPECT_DOUBLE_EQ(panel.zoomFactor(), 0.25);
    QWheelEvent wheel(QPointF(5, 5), panel.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to the content view and not to the panel, so this also checks that the view's callback
    // reaches the panel's zoom.
    QApplication::sendEvent(&panel.contentView(), &wheel);
    EXPECT_GT(panel.zoomFactor(), 0.25);
    QTest::keyClick(&panel, Qt::Key_0);
    EXPECT_EQ(panel.size(), base);

    QTest::keyClick(&panel, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.written.size(), 1);
    pins.pin(image(QSize(50, 50)), std::nullopt);
    // Two pins are open here. Closing them together neither reports a closed image nor adds to the
    // one copy made above.
    pins.closeAllPins();
    EXPECT_EQ(pins.pinCount(), 0);
    EXPECT_EQ(reports.closedImages, 0);
    EXPECT_EQ(clipboard.written.size(), 1);
}

TEST(PinnedImageContentViewTest, TheDragOutPillFitsTheWidthOrGoes) {
    Calls calls;
    PinnedImageContentView view(image(QSize(40, 40)), calls.callbacks(), nullptr);
    // The full width depends on the font and the text, so it is measured and the first case is
    // built from it.
    const int regular = view.dragPill()->sizeHint().width();
    const struct {
        QSize size;
        bool shown;
        bool compact;
        QRect pill;
    } cases[] = {
        {{regular + 118, 200}, true, false, {8, 8, regular, 30}},
        {{180, 200}, true, true, {8, 8, 44, 30}},
        {{150, 100}, true, true, {8, 62, 44, 30}},  // bottom left
        {{150, 70}, false, true, {}},
    };
    for (const auto& c : cases) {
        view.resize(c.size);
        view.show();
        SCOPED_TRACE(c.size.width());
        EXPECT_EQ(view.hoverBar()->geometry(), QRect(c.size.width() - 102, 8, 94, 30));
        EXPECT_EQ(!view.dragPill()->isHidden(), c.shown);
        // A hidden pill has no place to keep, so its geometry is not compared.
        if (!c.shown) continue;
        EXPECT_EQ(view.dragPill()->isCompact(), c.compact);
        EXPECT_EQ(view.dragPill()->geometry(), c.pill);
    }
}

TEST(PinnedImageContentViewTest, PressesMoveTheWindowExceptOnTheVisibleHoverControls) {
    Calls calls;
    PinnedImageContentView view(image(QSize(40, 40)), calls.callbacks(), nullptr);
    view.resize(300, 200);
    view.show();
    // Before the pointer came over the pin its bar is invisible: a press there drags.
    const QPoint barGap = view.hoverBar()->geometry().topLeft() + QPoint(31, 15);
    QTest::mousePress(&view, Qt::LeftButton, {}, barGap);
    QTest::mouseMove(&view, barGap + QPoint(7, -3));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, barGap + QPoint(7, -3));
    ASSERT_EQ(calls.drags.size(), 1);
    EXPECT_EQ(calls.drags.first(), QPointF(7, -3));

    hover(view);
    // The bar fades in on real time. The press has to wait for it, because the same point still
    // drags the window while the bar is invisible.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view.hoverBar()->graphicsEffect()->property("opacity").toDouble() > 0.99; }, hangFence(5000)));
    QTest::mousePress(&view, Qt::LeftButton, {}, barGap);  // the gap between two buttons
    QTest::mouseMove(&view, barGap + QPoint(5, 5));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, barGap + QPoint(5, 5));
    // Still the one drag from before the hover: the visible bar keeps the press even between its
    // buttons, and no action follows.
    EXPECT_EQ(calls.drags.size(), 1);
    EXPECT_TRUE(calls.actions.isEmpty());

    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_EQ(calls.actions, QStringList{QStringLiteral("edit")});
}

TEST(PinnedImageContentViewTest, WheelZoomsAndAltWheelChangesOpacity) {
    Calls calls;
    PinnedImageContentView view(image(QSize(40, 40)), calls.callbacks(), nullptr);
    view.resize(200, 200);
    wheel(view, QPoint(0, 120), QPoint(), Qt::NoModifier);     // one notch of a line wheel
    wheel(view, QPoint(0, 0), QPoint(0, 10), Qt::NoModifier);  // a trackpad's precise delta
    wheel(view, QPoint(-120, 0), QPoint(), Qt::AltModifier);   // X11 sends Alt+wheel sideways
    // An angle of 120 gives 2.4, while 10 precise pixels give 3.5, so the two kinds of wheel are
    // scaled differently.
    EXPECT_EQ(calls.zooms, (QList<double>{2.4, 3.5}));
    // The sideways angle of -120 becomes -2.4, the same scale as for zoom. It must be absent from
    // the zoom list above.
    EXPECT_EQ(calls.opacities, QList<double>{-2.4});
}

TEST(PinnedImageContentViewTest, ContextMenuListsTheActionsInOrder) {
    Calls calls;
    PinnedImageContentView view(image(QSize(40, 40)), calls.callbacks(), nullptr);
    // The menu is built but not opened, so the test can read and trigger its entries without an
    // event loop of its own.
    const std::unique_ptr<QMenu> menu = view.contextMenu();
    EXPECT_EQ(menu->title(), QStringLiteral("Pin Actions"));
    QStringList titles;
    for (QAction* action : menu->actions()) titles.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(titles, (QStringList{"Open in Editor", "Copy Image", "Reset to 100% Size and Opacity", "|", "Close Pin",
                                   "Close All Pins"}));
    EXPECT_EQ(menu->actions()[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    // The separator is triggered too and asks for nothing, so six entries lead to five calls.
    for (QAction* action : menu->actions()) action->trigger();
    EXPECT_EQ(calls.actions, (QStringList{"edit", "copy", "reset", "close", "closeAll"}));
}

TEST(PinnedImageContentViewTest, ANewBadgeReplacesTheOldAndStaysItsFullTime) {
    using namespace std::chrono_literals;
    Calls calls;
    ManualTimerSource time;
    PinnedImageContentView view(image(QSize(40, 40)), calls.callbacks(), nullptr, time);
    view.resize(200, 200);
    view.show();
    view.showTransientBadge(QStringLiteral("125%"));
    time.advance(500ms);
    view.showTransientBadge(QStringLiteral("150%"));
    // In the bottom left corner: 8 from the side, with its top 32 above the lower edge of a view
    // 200 high.
    EXPECT_EQ(view.badge()->geometry().topLeft(), QPoint(8, 200 - 32));
    // If the first badge's timer were still running, it would have ended at 1100 ms on this clock
    // and taken the second badge with it.
    time.advance(1099ms);  // 1.6 s after the first badge, just short of the second's time
    EXPECT_EQ(view.badgeText(), QStringLiteral("150%"));
    time.advance(1ms);  // then it fades out
    // The fade runs on real time and not on the manual clock, so it is waited for with a generous
    // limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.badgeText().isEmpty(); }, hangFence(10000)));
}

TEST(PinHoverIconButtonTest, ActsOnceOnAReleaseInsideAndNeverWhenDisabled) {
    int taps = 0;
    PinHoverIconButton button(QStringLiteral("xmark"), QStringLiteral("Close"), QStringLiteral("Esc"),
                              [&taps] { ++taps; });
    button.resize(26, 26);
    button.show();
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(13, 13));
    // The button is 26 wide, so x 40 is outside it and the press is given up.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 13));  // released outside
    EXPECT_EQ(taps, 0);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(13, 13));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(taps, 1);

    button.setEnabledState(false);
    // A disabled button still notices the pointer, although it takes no press.
    hover(button);
    EXPECT_TRUE(button.isHovered());
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(13, 13));
    EXPECT_FALSE(button.isPressed());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(13, 13));
    EXPECT_EQ(taps, 1);
}

TEST(PinnedImagePanelTest, OpacityStepsCopyBadgeAndTheKeysItTakes) {
    FakeClipboard clipboard;
    PinnedImageManager pins(clipboard);
    QList<int> counts;
    pins.onPinCountChanged = [&counts](int count) { counts.append(count); };
    PinnedImagePanel& panel = *pins.panel(pins.pin(image(QSize(400, 300)), std::nullopt));

    panel.adjustOpacity(0.3);  // 0.0036: too small a step, dropped
    // Downwards the dropped step shows: from full opacity a step up could not change the value
    // anyway, while -0.0036 would.
    panel.adjustOpacity(-0.3);
    EXPECT_DOUBLE_EQ(panel.pinOpacity(), 1);
    // A unit is worth 0.012, so 16 / 12 units make the 0.016. The badge rounds 98.4 to 98%.
    panel.adjustOpacity(-16.0 / 12);  // down by 0.016
    EXPECT_NEAR(panel.pinOpacity(), 0.984, 1e-9);
    EXPECT_EQ(panel.contentView().badgeText(), QStringLiteral("Opacity 98%"));
    // Each call asks for 0.12 less. From 0.984 six calls lead to 0.264, and the seventh stops at
    // the floor of 0.25.
    for (int i = 0; i < 100; ++i) panel.adjustOpacity(-10);
    EXPECT_DOUBLE_EQ(panel.pinOpacity(), 0.25);

    // With the write refused, the badge must keep the text from the opacity change and not say
    // that something was copied.
    clipboard.refusesWrites = true;
    QTest::keyClick(&panel, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(panel.contentView().badgeText(), QStringLiteral("Opacity 25%"));  // nothing claimed
    clipboard.refusesWrites = false;
    QTest::keyClick(&panel, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(panel.contentView().badgeText(), QStringLiteral("Copied"));
    QTest::keyClick(&panel, Qt::Key_0);
    EXPECT_DOUBLE_EQ(panel.pinOpacity(), 1);
    EXPECT_EQ(panel.contentView().badgeText(), QStringLiteral("100%"));

    // The pin's keys win over the application's shortcuts; others are left to them.
    QKeyEvent closeKey(QEvent::ShortcutOverride, Qt::Key_W, Qt::ControlModifier);
    QApplication::sendEvent(&panel, &closeKey);
    EXPECT_TRUE(closeKey.isAccepted());
    QKeyEvent otherKey(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
    // A new Qt event starts out accepted. It is cleared first, so that the check below can see
    // whether the panel accepted it.
    otherKey.ignore();
    QApplication::sendEvent(&panel, &otherKey);
    EXPECT_FALSE(otherKey.isAccepted());

    pins.pin(image(QSize(50, 50)), std::nullopt);
    // This closes the panel the reference points to, so it must not be used after this line.
    panel.contentView().contextMenu()->actions().last()->trigger();  // close all
    // One for each pin added, then a single 0 for closing both, with no 1 in between.
    EXPECT_EQ(counts, (QList<int>{1, 2, 0}));
    EXPECT_EQ(clipboard.written.size(), 1);
}
