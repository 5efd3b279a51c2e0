#include "Views/Common/ExportSheetView.h"

#include "Engine/ImageIOHelper.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "support/TempDir.h"
#include "support/XTools.h"
#include "support/fakes/FakeClipboard.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using XTools::waitUntil;
using XTools::xdotool;

// Real keys through the X server on a freshly opened sheet: Return and keypad Enter are its default
// action, whatever control took the focus when it opened.
TEST(ExportSheetViewXTest, ReturnAndKeypadEnterSaveOnAFreshSheet) {
    for (const char* key : {"Return", "KP_Enter"}) {
        TempHome home;
        CaptureSettingsStore settings{false};
        FakeClipboard clipboard;
        QWidget window;
        window.resize(600, 400);
        window.move(40, 40);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, hangFence(20000)));

        ExportSheetRequest request{"Export",
                                   "shot",
                                   home.path(),
                                   QSize(32, 24),
                                   [] {
            QImage image(32, 24, ImageIOHelper::bitmapFormat);
            image.fill(Qt::darkRed);
            return std::optional<QImage>(image);
                                   },
                                   [](const QString&) {}};
        auto* sheet = new ExportSheetView(request, &settings, clipboard, &window);
        int panels = 0;
        sheet->setSavePanel([&](const QString&, ExportFormat, const QString&, QWidget*) {
            ++panels;
            return QString();
        });
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet, hangFence(20000))) << key;
        // The window manager may still be moving the focus between the two windows.
        ASSERT_TRUE(XTools::waitForInputFocus(sheet->winId(), 20000)) << key;
        xdotool({"key", key});
        EXPECT_TRUE(waitUntil([&] { return panels == 1; }, 30000)) << key;
        delete sheet;
    }
}

}  // namespace
