/*
 * Starts the program on a virtual X display for each listed screen size and checks from outside,
 * through the X server, where its first window and its settings window land. One helper asks for
 * the window manager's border widths, the other polls until position and frame are both known and
 * steady, and the test adds the two to get the outer rectangle. The settings shortcut is sent only
 * after the main window has settled, because it needs that window's id.
 */
#include "support/KorvaneInstance.h"
#include "support/XTools.h"
#include "support/XvfbSession.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMargins>
#include <gtest/gtest.h>

#include <optional>

namespace {

using XTools::waitUntil;
using XTools::xdotool;
using Window = KorvaneInstance::Window;

// The window manager's frame around a window, from _NET_FRAME_EXTENTS (left, right, top, bottom).
QMargins frameExtents(const QString& id) {
    const QString text = QString::fromLatin1(
        XTools::output(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}));
    // Without the property there is no equals sign, so the split gives one empty entry instead of
    // four numbers. The null margins returned then keep settled() waiting.
    const QStringList values = text.section(u'=', 1).split(u',');
    if (values.size() != 4) return {};
    // The property lists left, right, top, bottom, but QMargins takes left, top, right, bottom,
    // hence the index order 0, 2, 1, 3.
    return {values[0].trimmed().toInt(), values[2].trimmed().toInt(), values[1].trimmed().toInt(),
            values[3].trimmed().toInt()};
}

// The window named `name` once shown, framed and no longer moving; its frame in `frame`.
std::optional<Window> settled(const KorvaneInstance& korvane, const QString& name, QMargins* frame) {
    std::optional<Window> window;
    std::optional<Window> before;
    const bool still = waitUntil(
        [&] {
        before = window;
        window = korvane.windowNamed(name);
        if (window) *frame = frameExtents(window->id);
        // Needs two polls in a row with equal geometry, so the first can never succeed. The
        // non-null frame guards against measuring before the window manager has decorated the
        // window.
        return window && before && window->geometry == before->geometry && !frame->isNull();
        },
        20000);
    return still ? window : std::nullopt;
}

}  // namespace

// The first window and the settings window lie wholly on the screen, frame and title bar included, on
// a small laptop screen and a common desktop one; the settings window sits over the main window.
TEST(WindowPlacementXTest, MainAndSettingsWindowsOpenWhollyOnScreen) {
    const QList<QSize> screens{QSize(1366, 768), QSize(1920, 1080)};
    for (const QSize& size : screens) {
        SCOPED_TRACE(size.width());
        // Declared before the program's instance, so the program is destroyed first, while its
        // display still runs.
        XvfbSession display(XvfbSession::Options{
            .withWindowManager = true, .screenSize = QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height())});
        ASSERT_TRUE(display.isRunning());
        const QRect screen(QPoint(), size);
        const QJsonObject english{
            {QStringLiteral("AppleLanguages"),
             QJsonObject{{QStringLiteral("type"), QStringLiteral("list")},
                         {QStringLiteral("value"), QJsonArray{KorvaneInstance::text(QStringLiteral("en"))}}}}};
        KorvaneInstance korvane({}, english);
        ASSERT_TRUE(korvane.start({}));

        QMargins frame;
        const std::optional<Window> main = settled(korvane, QStringLiteral("Korvane"), &frame);
        ASSERT_TRUE(main.has_value());
        const QRect mainFrame = main->geometry.marginsAdded(frame);
        EXPECT_TRUE(screen.contains(mainFrame))
            << mainFrame.x() << "," << mainFrame.y() << " " << mainFrame.width() << "x" << mainFrame.height()
            << " frame " << frame.left() << "," << frame.top() << "," << frame.right() << "," << frame.bottom();
        EXPECT_GE(main->geometry.height(), 640);

        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main->id, QStringLiteral("key"),
                 QStringLiteral("ctrl+comma")});
        QMargins settingsFrame;
        const std::optional<Window> settings = settled(korvane, QStringLiteral("Settings"), &settingsFrame);
        ASSERT_TRUE(settings.has_value());
        const QRect outer = settings->geometry.marginsAdded(settingsFrame);
        EXPECT_TRUE(screen.contains(outer))
            << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
        // Horizontal and vertical offsets are added: centres 10 apart across and 14 down just
        // pass.
        EXPECT_LE((outer.center() - mainFrame.center()).manhattanLength(), 24);
    }
}
