#pragma once

#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "Platform/Settings/TypedSettings.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "Views/Settings/CaptureSettingsView.h"
#include "Views/Settings/SettingsTitlebarTabButton.h"
#include "support/TempDir.h"
#include "support/fakes/FakeAutostartStore.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeFolderChooser.h"
#include "support/fakes/FakeHotkeyBackend.h"

#include <QFile>

#include <memory>

// A settings window over a persisting store in a temporary folder, a fake X server for the hot
// keys (which follow the store as in the program), a fake clipboard and a screen check the test
// sets.
struct SettingsWindowFixture {
    TempHome home;
    std::shared_ptr<FakeAutostartStore> autostart = std::make_shared<FakeAutostartStore>();
    std::shared_ptr<FakeFolderChooser> folders = std::make_shared<FakeFolderChooser>();
    std::unique_ptr<CaptureSettingsStore> settings;
    std::shared_ptr<SettingsFile> file;  // written in the background: flush() before reading the disk
    FakeHotkeyBackend* backend = new FakeHotkeyBackend;
    GlobalHotkeyManager hotkeys{std::unique_ptr<HotkeyBackend>(backend)};
    FakeClipboard clipboard;
    bool readable = true;
    QStringList systemLanguages{QStringLiteral("en-US")};
    std::unique_ptr<CaptureSettingsView> window;

    QString path() const { return home.file(QStringLiteral("Korvane.json")); }

    // `fileContents`: what the settings file holds before the store reads it.
    explicit SettingsWindowFixture(const QByteArray& fileContents = {}) {
        if (!fileContents.isEmpty()) {
            QFile file(path());
            if (file.open(QIODevice::WriteOnly)) file.write(fileContents);
        }
        CaptureSettingsEnvironment environment;
        environment.settings = std::shared_ptr<SettingsFile>(TypedSettings::open(path()));
        file = environment.settings;
        environment.autostart = autostart;
        environment.picturesDirectory = home.file(QStringLiteral("Pictures"));
        environment.systemLanguages = [this] { return systemLanguages; };
        environment.folderChooser = folders;
        settings = std::make_unique<CaptureSettingsStore>(true, std::move(environment));
        settings->onHotkeysChanged = [this] { syncHotkeys(); };
        syncHotkeys();
        window = std::make_unique<CaptureSettingsView>(CaptureSettingsView::Services{
            .settings = *settings,
            .hotkeys = hotkeys,
            .clipboard = clipboard,
            .screenReadable = [this] { return readable; },
            .buildInfo = AppBuildInfo{QStringLiteral("1.4.2"), QStringLiteral("57"), QStringLiteral("9f3c2ab"),
                                      QStringLiteral("© Korvane")}});
    }

    void syncHotkeys() {
        const HotkeyMap& map = settings->hotkeys();
        hotkeys.updateBindings(GlobalHotkeyManager::Bindings(map.keyValueBegin(), map.keyValueEnd()));
    }

    void select(SettingsTab tab) { window->tabButton(tab)->click(); }
};
