#pragma once

#include "State/ShortcutDispatcher.h"
#include "State/ShortcutEnvironment.h"

#include <QWidget>

#include <cstdint>
#include <optional>

class KorvaneAppState;
class QKeyEvent;

// The application's one keyboard dispatcher: an invisible child of the main window's content that
// filters every key event of the application ahead of widgets, shortcuts and menus.
//
// The contract with QActions and QShortcuts (the menu bar's key equivalents among them): Qt asks
// the focused widget with a ShortcutOverride event before any shortcut fires. For a key the
// dispatcher consumes, it accepts that event and acts then, once; the KeyPress that follows is
// eaten. So a consumed key never triggers a QAction, and a key it passes reaches shortcuts,
// menus and widgets as if the dispatcher were not there.
class ApplicationKeyMonitor final : public QWidget, private ShortcutEnvironment {
    Q_OBJECT
public:
    ApplicationKeyMonitor(KorvaneAppState& appState, QWidget* parent);
    ~ApplicationKeyMonitor() override;

    ShortcutDispatcher& dispatcher() { return dispatcher_; }

    static std::optional<ShortcutWindow> shortcutWindow(const QObject* receiver);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hasModalWindow() const override;
    void endKeyWindowTextEditing() override;
    void showFloatingToast(const QString& message, const QString& symbol) override;

    bool decide(QObject* receiver, const QKeyEvent& event);

    // The press a ShortcutOverride announced and what was decided for it: decided once, however
    // far the events propagate, and a consumed press is eaten when it arrives.
    struct AnnouncedPress {
        int key;
        quint32 scanCode;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp;
        bool consumed;
        bool matches(const QKeyEvent& event) const;
    };

    ShortcutDispatcher dispatcher_;
    std::optional<AnnouncedPress> announced_;
};
