/*
 * Gives the browse tests a view model over a temporary folder, with helpers to write pictures,
 * open folders and wait for results. A test usually writes pictures, opens the folder, which also
 * waits for the listing, and then reads names from the model. Waiting runs the Qt event loop on
 * the calling thread, while timer time moves when the test advances the fake clock.
 */
#pragma once

#include "Engine/Browse/BrowseImageCache.h"
#include "Platform/Settings/SettingsFile.h"
#include "Platform/Settings/TypedSettings.h"
#include "State/Browse/BrowseViewModel.h"

#include "support/BrowseFixtures.h"
#include "support/HangFence.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeTextRecognizer.h"
#include "support/fakes/ManualTimerSource.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <memory>

// A browser over a temporary folder with fake timers, clipboard and recogniser.
struct BrowseHarness {
    QTemporaryDir dir;
    // The model works through pointers to these fakes, so they stand before vm and are destroyed
    // after it.
    ManualTimerSource timers;
    FakeClipboard clipboard;
    FakeTextRecognizer recognizer;
    std::shared_ptr<SettingsFile> settings;
    std::unique_ptr<BrowseViewModel> vm;
    QList<QList<QUrl>> revealed;

    explicit BrowseHarness(bool withSettings = true) {
        // The image cache is shared by the whole process; without this a test could be handed
        // pictures left by an earlier one.
        BrowseImageCache::shared().removeAll();
        if (withSettings) settings = TypedSettings::open(dir.filePath("settings.json"));
        make();
    }

    // Calling this again acts like a restart: the old model goes first, then a new one starts on
    // the same folder and settings.
    void make() {
        vm.reset();
        BrowseEnvironment environment;
        environment.settings = settings;
        environment.clipboard = &clipboard;
        environment.recognizer = &recognizer;
        environment.timers = &timers;
        environment.revealInFileManager = [this](const QList<QUrl>& urls) { revealed.append(urls); };
        vm = std::make_unique<BrowseViewModel>(std::move(environment));
    }

    QString folder(const QString& name = "pics") const { return dir.filePath(name); }
    QUrl url(const QString& file, const QString& name = "pics") const {
        return QUrl::fromLocalFile(folder(name) + "/" + file);
    }

    // Pictures a.png, b.png, … of distinct sizes (10+i × 20) in the folder.
    void pictures(int count, const QString& name = "pics") {
        for (int i = 0; i < count; ++i) {
            BrowseFixtures::writeImage(folder(name) + "/" + QChar('a' + i) + ".png", 10 + i, 20);
        }
    }

    void open(const QString& name = "pics") {
        // The last argument lets the folder enter the recent list; with false it stays out.
        vm->openDirectory(QUrl::fromLocalFile(folder(name)), std::nullopt, true);
        waitListed();
    }

    // Folders are listed, and long lists sorted, off the main thread.
    bool waitListed() {
        return waitFor([this] { return !vm->isListingFolder() && !vm->isSortingItems(); });
    }

    // Looks in the filtered list, so a file hidden by the search gives an empty item, as an
    // unknown name does.
    BrowseFileItem item(const QString& file) const {
        for (const BrowseFileItem& candidate : vm->filteredItems()) {
            if (candidate.name == file) return candidate;
        }
        return {};
    }

    template <typename Condition>
    static bool waitFor(Condition condition, int milliseconds = 30000) {
        const QDeadlineTimer deadline(hangFence(milliseconds));
        while (!condition()) {
            if (deadline.hasExpired()) return false;
            // Handles events for at most 20 ms, then tests the condition and the deadline again.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    bool waitLoaded() {
        return waitFor([this] { return !vm->isLoadingViewerImage(); });
    }

    // Names come in list order, whatever order the selection itself has, and selected files
    // outside the filtered list are left out.
    QStringList selectedNames() const {
        QStringList names;
        for (const BrowseFileItem& item : vm->filteredItems()) {
            if (vm->selectedURLs().contains(item.url)) names << item.name;
        }
        return names;
    }

    QString focusedName() const {
        const auto item = vm->focusedItem();
        return item ? item->name : QString();
    }
};
