#include "Engine/Capture/ScrollTestFrames.h"
#include "support/KorvaneInstance.h"
#include "support/ScrollPageWindow.h"
#include "support/OverlayDrag.h"
#include "support/XTools.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using XTools::samePixels;
using XTools::waitUntil;
using XTools::xdotool;

constexpr std::uint32_t ctrlShift = GlobalHotkeyCombo::commandMask | GlobalHotkeyCombo::shiftMask;

QStringList shownWindows(qint64 pid) {
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(pid)})
        .split(u'\n', Qt::SkipEmptyParts);
}

// Whether Korvane shows a window covering the whole 1600×1000 screen (the capture overlay).
bool overlayShown(qint64 pid) {
    for (const QString& id : shownWindows(pid)) {
        const QString shape = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        if (shape.contains(QStringLiteral("WIDTH=1600")) && shape.contains(QStringLiteral("HEIGHT=1000"))) return true;
    }
    return false;
}

void key(const char* keys) { xdotool({QStringLiteral("key"), QString::fromLatin1(keys)}); }

// The hot keys are grabbed once launching is done: presses Ctrl+Shift+4 until the overlay is up.
bool openOverlay(qint64 pid) {
    return waitUntil(
        [&] {
        key("ctrl+shift+4");
        return waitUntil([&] { return overlayShown(pid); }, 1500);
        },
        20000);
}

// What Korvane's shown windows look like on the screen now, side by side: its panel shows the long
// image's height and where the screen is in it, so a frame it has taken in changes them.
QImage shownPixels(qint64 pid) {
    QList<QImage> parts;
    int width = 0, height = 0;
    for (const QString& id : shownWindows(pid)) {
        parts.append(XTools::screenPixels(XTools::clientArea(id)));
        width += parts.last().width();
        height = std::max(height, parts.last().height());
    }
    QImage whole(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    whole.fill(Qt::black);
    QPainter painter(&whole);
    int x = 0;
    for (const QImage& part : parts) {
        painter.drawImage(x, 0, part);
        x += part.width();
    }
    return whole;
}

// Waits until Korvane's windows look different from `before`.
bool changedFrom(qint64 pid, const QImage& before) {
    return waitUntil([&] { return shownPixels(pid) != before; }, 60000);
}

}  // namespace

// Korvane as a user runs it: its hot key opens the overlay, a dragged region over a reader's window
// becomes a scrolling capture, the page is scrolled, Escape pauses it, and quitting asks about the
// long image: "保存后退出" writes it under the template name, equal to the page, then Korvane ends.
TEST(ScrollCaptureWorkflowXTest, ScrollingFromTheHotKeyAndSavingOnQuitWritesTheWholePage) {
    const ScrollTestFrames::Page page;
    ScrollPageWindow window(page);
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }));

    QTemporaryDir scratch;
    const QString shots = scratch.filePath(QStringLiteral("shots"));
    KorvaneInstance korvane({{CaptureActionKind::scrolling, {21, ctrlShift}}},  // Ctrl+Shift+4
                            {
                                {QStringLiteral("korvane.settings.filenameTemplate"),
                                 KorvaneInstance::text(QStringLiteral("long_{w}x{h}"))},
                                {QStringLiteral("korvane.settings.saveDirectoryPath"), KorvaneInstance::text(shots)},
                            });
    ASSERT_TRUE(korvane.start());
    const qint64 pid = korvane.process().processId();

    ASSERT_TRUE(openOverlay(pid));
    XTools::dragOver(window.geometry());
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(pid); }));
    // The pointer leaves the region: it is never in the frames anyway.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("900")});
    // The panel is up with the first frame.
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(pid) && !shownWindows(pid).isEmpty(); }));

    // Steps well inside three quarters of the view; each waits until Korvane has taken it in.
    for (int top = 60; top < page.lastTop(); top += 60) {
        const QImage before = shownPixels(pid);
        window.scrollTo(top);
        ASSERT_TRUE(changedFrom(pid, before)) << "scrolled to " << top;
    }
    QImage before = shownPixels(pid);
    window.scrollTo(page.lastTop());
    ASSERT_TRUE(changedFrom(pid, before)) << "scrolled to the end";

    before = shownPixels(pid);
    key("Escape");  // pauses from anywhere; the panel takes the keyboard (no main window is shown)
    ASSERT_TRUE(changedFrom(pid, before)) << "not paused";
    const QStringList windowsBefore = shownWindows(pid);
    // The question comes up once the panel has the keyboard.
    QString question;
    ASSERT_TRUE(waitUntil(
        [&] {
        key("ctrl+alt+q");
        return waitUntil(
            [&] {
            for (const QString& id : shownWindows(pid)) {
                if (!windowsBefore.contains(id)) question = id;
            }
            return !question.isEmpty();
            },
            1500);
        },
        15000));
    ASSERT_TRUE(XTools::waitForInputFocus(question.toULongLong()));
    key("Return");  // "保存后退出", the default answer
    ASSERT_TRUE(korvane.waitForExit(15000));

    const QString saved =
        QDir(shots).filePath(QStringLiteral("long_%1x%2.png").arg(page.body.width()).arg(page.whole().height()));
    const QImage image(saved);
    ASSERT_FALSE(image.isNull()) << QDir(shots).entryList().join(u',').toStdString();
    EXPECT_TRUE(samePixels(image, page.whole()));
}

namespace {

// A window of another program as the window manager manages it: titled, framed, activatable.
class ManagedWindow final : public QWidget {
public:
    ManagedWindow(const QString& title, QColor colour) : colour_(colour) {
        setWindowTitle(title);
        resize(420, 360);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

QString activeWindow() { return xdotool({QStringLiteral("getactivewindow")}); }

}  // namespace

// The notes window has the keyboard when the capture is asked for; the region is chosen in a reader
// window beside it. Once the scrolling capture runs, the keyboard is back with the notes window; after
// Escape pauses it (the panel takes the keyboard), C resumes and hands it to the scrolled reader.
TEST(ScrollCaptureWorkflowXTest, TheKeyboardGoesBackToTheWindowThatHadItAndAResumeToTheScrolledOne) {
    ManagedWindow reader(QStringLiteral("Reader"), QColor(40, 90, 160));
    ManagedWindow notes(QStringLiteral("Notes"), QColor(200, 180, 60));
    reader.move(760, 120);
    notes.move(120, 120);
    reader.show();
    notes.show();
    const QString readerId = QString::number(reader.winId());
    const QString notesId = QString::number(notes.winId());
    ASSERT_TRUE(waitUntil([&] { return !XTools::clientArea(readerId).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] {
        xdotool({QStringLiteral("windowactivate"), notesId});
        return waitUntil([&] { return activeWindow() == notesId; }, 1500);
    }));

    QTemporaryDir scratch;
    KorvaneInstance korvane({{CaptureActionKind::scrolling, {21, ctrlShift}}},  // Ctrl+Shift+4
                            {{QStringLiteral("korvane.settings.saveDirectoryPath"),
                              KorvaneInstance::text(scratch.filePath(QStringLiteral("shots")))}});
    ASSERT_TRUE(korvane.start());
    const qint64 pid = korvane.process().processId();
    ASSERT_TRUE(openOverlay(pid));
    XTools::dragOver(XTools::clientArea(readerId).adjusted(40, 40, -40, -40));
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(pid); }));
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == notesId; })) << activeWindow().toStdString();

    const int windowsBefore = int(shownWindows(pid).size());
    key("Escape");  // pauses; the panel takes the keyboard
    ASSERT_TRUE(waitUntil([&] { return activeWindow() != notesId; })) << activeWindow().toStdString();
    key("c");
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == readerId; })) << activeWindow().toStdString();
    // The panel stays: the resume hides it while the keyboard goes over, then shows it again.
    EXPECT_TRUE(waitUntil([&] { return int(shownWindows(pid).size()) == windowsBefore; }))
        << shownWindows(pid).size() << " windows shown, " << windowsBefore << " before";
}
