#include "Models/CaptureActionKind.h"
#include "State/HotkeySettings.h"
#include "support/XTools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using XTools::waitUntil;
using XTools::xdotool;

QJsonObject tagged(const char* type, const QJsonValue& value) {
    return QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("value"), value}};
}

// Korvane's settings as a user would have chosen them: full-screen capture on Ctrl+Shift+3, saved
// automatically under the template, not opened in the editor.
void writeSettings(const QTemporaryDir& home, const QString& saveFolder) {
    HotkeyMap hotkeys = HotkeySettings::defaults();
    hotkeys.insert(CaptureActionKind::fullscreen, GlobalHotkeyCombo{.keyCode = 20, .carbonModifiers = 0x300});
    const QJsonObject settings{
        {QStringLiteral("korvane.settings.hotkeys"),
         tagged("bytes", QString::fromLatin1(HotkeySettings::encode(hotkeys).toBase64()))},
        {QStringLiteral("korvane.settings.autoSaveToDisk"), tagged("bool", true)},
        {QStringLiteral("korvane.settings.openInEditorAfterCapture"), tagged("bool", false)},
        {QStringLiteral("korvane.settings.filenameTemplate"), tagged("string", QStringLiteral("shot_{w}x{h}_{n}"))},
        {QStringLiteral("korvane.settings.saveDirectoryPath"), tagged("string", saveFolder)},
    };
    QDir(home.path()).mkpath(QStringLiteral("org.korvane.Korvane"));
    QFile file(home.filePath(QStringLiteral("org.korvane.Korvane/Korvane.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(settings).toJson());
}

QImage rootImage(const QTemporaryDir& home) {
    const QString path = home.filePath(QStringLiteral("root.png"));
    if (!XTools::run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path})) return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Pixel values only: the two files may carry different colour-space tags.
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return false;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4) != 0) return false;
    }
    return true;
}

}  // namespace

TEST(CaptureWorkflowXTest, FullScreenHotKeySavesNumberedFilesOfTheScreensPixels) {
    QTemporaryDir home;
    const QString shots = home.filePath(QStringLiteral("shots"));
    writeSettings(home, shots);
    // Something on the screen besides black: a coloured desktop.
    XTools::run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#3c8c5a")});

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess instance;
    instance.setProcessEnvironment(environment);
    instance.start(QStringLiteral(KORVANE_BINARY), {QStringLiteral("--autostart")});
    ASSERT_TRUE(instance.waitForStarted());

    const QDir folder(shots);
    const auto files = [&] { return folder.entryList(QDir::Files, QDir::Name); };
    // The hot key is grabbed once launching is done: press until the first file appears.
    ASSERT_TRUE(waitUntil(
        [&] {
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
            return waitUntil([&] { return !files().isEmpty(); }, 1500);
        },
        20000));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    ASSERT_TRUE(waitUntil([&] { return files().size() == 2; }, 10000));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("shot_1600x1000_1.png"), QStringLiteral("shot_1600x1000_2.png")}));

    // Once the toast has gone the screen shows what was captured.
    const QImage saved = QImage(folder.filePath(QStringLiteral("shot_1600x1000_2.png"))).convertToFormat(QImage::Format_RGB32);
    QImage root;
    EXPECT_TRUE(waitUntil([&] { return samePixels(root = rootImage(home), saved); }, 15000));
    EXPECT_EQ(saved.pixelColor(800, 500), QColor(0x3c, 0x8c, 0x5a));

    instance.kill();
    instance.waitForFinished(5000);
    XTools::run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("black")});
}
