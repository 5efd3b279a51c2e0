#pragma once

#include "Models/AppMode.h"

#include <QKeySequence>
#include <QMenuBar>

#include <functional>
#include <optional>
#include <vector>

class KorvaneAppState;
class QUrl;

// The main window's menus: the application menu, File, Edit, "截屏", "视图" and "模式". Every item
// forwards to the central state, the capture coordinator or a mode's state object; titles, keys,
// enabling and the mode sections follow the state.
class MainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    MainMenuBar(KorvaneAppState& state, QWidget* parent);

    // Re-reads every title, key, enabled state and the sections of the current mode.
    void refresh();
    // "退出 Korvane": our other windows add it, so its key works there with the main window hidden.
    QAction* quitAction() const { return quit_; }

    // A key written with the modifier symbols ("⇧⌘Z") as a menu shortcut and the text shown for it.
    struct Key {
        QKeySequence sequence;
        QString text;
    };
    static Key keyFromSymbols(const QString& symbols);

    // Opens a web page; true when a browser took it. Replaced in tests.
    std::function<bool(const QUrl&)> openUrl;

private:
    struct Row {
        QAction* action;
        std::function<QString()> title;
        std::function<Key()> key;
        std::function<bool()> enabled;  // empty: always
        std::optional<AppMode> onlyIn;  // a section of one mode
        QKeySequence alsoKey;           // a second key, not shown
    };

    QMenu* addMenuTitled(const QString& title, Qt::Key letter);
    void addMenuBarKey();
    QAction* addItem(QMenu* menu, const char* title, const QString& keySymbols, std::function<bool()> enabled,
                     std::function<void()> run, std::optional<AppMode> onlyIn = std::nullopt);
    void addRow(QMenu* menu, Row row, std::function<void()> run);
    void addModeSeparator(QMenu* menu, AppMode mode);

    void buildApplicationMenu();
    void buildFileMenu();
    void buildEditMenu();
    void buildCaptureMenu();
    void buildViewMenu();
    void buildModeMenu();

    KorvaneAppState& state_;
    std::vector<Row> rows_;
    std::vector<std::pair<QAction*, AppMode>> modeSeparators_;
    QAction* quit_ = nullptr;
};
