#pragma once

#include "Engine/Browse/BrowseEngine.h"
#include "State/Browse/BrowseViewModel.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeTextRecognizer.h"
#include "support/fakes/ManualTimerSource.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

#include <memory>

// A browser state with fakes around it and a folder of named pictures put straight into its
// lists, so a view test needs no files.
struct BrowseViewFixture {
    FakeClipboard clipboard;
    FakeTextRecognizer recognizer;
    ManualTimerSource timers;
    QList<QUrl> revealed;
    std::optional<QString> trashRefusal;  // when set, every move to the Trash fails with it
    std::unique_ptr<BrowseViewModel> vm;

    BrowseViewFixture() {
        BrowseEnvironment environment;
        environment.clipboard = &clipboard;
        environment.recognizer = &recognizer;
        environment.timers = &timers;
        environment.revealInFileManager = [this](const QList<QUrl>& urls) { revealed = urls; };
        environment.moveToTrash =
            [this](const QList<QUrl>& urls) -> std::expected<std::vector<QUrl>, BrowseTrashFailure> {
            if (trashRefusal) return std::unexpected(BrowseTrashFailure{urls.front(), *trashRefusal, {}});
            return BrowseEngine::recycleToTrash(urls);
        };
        vm = std::make_unique<BrowseViewModel>(std::move(environment));
    }

    static BrowseFileItem item(const QString& name) {
        const QDateTime date(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
        return BrowseFileItem::make(QUrl::fromLocalFile(QStringLiteral("/pictures/") + name), std::nullopt,
                                    std::nullopt, 1000, date, date);
    }

    // A folder of `count` pictures named 001.png, 002.png…; the first focused.
    BrowseItems showFolder(int count, const QString& extension = QStringLiteral("png")) {
        BrowseItems items;
        for (int i = 1; i <= count; ++i) {
            items.push_back(item(QStringLiteral("%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(extension)));
        }
        vm->setCurrentDirectoryURL(QUrl::fromLocalFile(QStringLiteral("/pictures")));
        vm->setAllItems(items);
        vm->setFilteredItems(items);
        if (!items.empty()) vm->setFocusedURL(items.front().url);
        return items;
    }
};
