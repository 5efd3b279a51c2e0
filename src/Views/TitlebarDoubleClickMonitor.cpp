/*
 * Turns a left double click on the header band into the desktop's title-bar action. The event
 * filter decides whether a click counts, desktopAction() supplies the choice, and perform()
 * applies it to the window.
 */
#include "Views/TitlebarDoubleClickMonitor.h"

#include "Platform/Desktop/GSettings.h"

#include <QMouseEvent>
#include <QWidget>

// The band owns the monitor, so both go together. The guarded pointers become null if a widget is
// destroyed first.
TitlebarDoubleClickMonitor::TitlebarDoubleClickMonitor(QWidget* band, QWidget* window)
    : QObject(band), band_(band), window_(window) {
    band->installEventFilter(this);
}

TitlebarDoubleClickMonitor::Action TitlebarDoubleClickMonitor::action(const std::optional<QString>& actionOnDoubleClick,
                                                                      std::optional<bool> miniaturizeOnDoubleClick) {
    if (actionOnDoubleClick) {
        if (*actionOnDoubleClick == QStringLiteral("None")) return Action::none;
        if (*actionOnDoubleClick == QStringLiteral("Minimize")) return Action::minimize;
        return Action::zoom;
    }
    // A missing flag counts as false and gives zoom.
    return miniaturizeOnDoubleClick.value_or(false) ? Action::minimize : Action::zoom;
}

// The setting is read on the first call and cached for the life of the process, so a later change
// in the desktop has no effect until a restart. Without a value the result is zoom.
TitlebarDoubleClickMonitor::Action TitlebarDoubleClickMonitor::desktopAction() {
    // GNOME-style desktops keep the choice in gsettings; elsewhere the title-bar default applies.
    static const Action cached = [] {
        const std::optional<QString> value = GSettings::read(QStringLiteral("org.gnome.desktop.wm.preferences"),
                                                             QStringLiteral("action-double-click-titlebar"));
        if (!value) return action(std::nullopt, std::nullopt);
        // These values are lower case, unlike those action() compares, so the text is matched
        // here. A value such as "toggle-maximize" ends as zoom.
        if (*value == QStringLiteral("none")) return Action::none;
        if (*value == QStringLiteral("minimize")) return Action::minimize;
        return Action::zoom;
    }();
    return cached;
}

void TitlebarDoubleClickMonitor::perform(Action chosen) {
    QWidget* window = window_;
    if (!window) return;
    switch (chosen) {
    case Action::none: return;
    case Action::minimize: window->showMinimized(); return;
    case Action::zoom:
        // The window manager keeps the frame from before maximising and restores it.
        if (window->isMaximized())
            window->showNormal();
        else
            window->showMaximized();
        return;
    }
}

bool TitlebarDoubleClickMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != band_ || event->type() != QEvent::MouseButtonDblClick) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Returning false passes the event on to the band; a full-screen window is left as it is.
    if (mouse->button() != Qt::LeftButton || !window_ || window_->isFullScreen()) return false;
    const Action chosen = desktopAction();
    if (chosen == Action::none) return false;
    perform(chosen);
    return true;
}
