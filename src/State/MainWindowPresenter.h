#pragma once

#include <QImage>

#include <optional>

// The main window as the state layer drives it; the view layer implements it over the real window.
class MainWindowPresenter {
public:
    virtual ~MainWindowPresenter() = default;

    // Shows the window (restored when minimised), raises and activates it.
    virtual void present() = 0;
    // Takes the window off the screen while the application keeps running in the tray; without a
    // tray it is minimised instead, so it stays reachable.
    virtual void hideToTray() = 0;
    // Gives the window the focus as it stands.
    virtual void activate() = 0;
    // Shown, not minimised, and the window with the keyboard focus.
    virtual bool isActiveAndVisible() const = 0;
    // On the screen (minimised counts as shown).
    virtual bool isVisible() const = 0;
    // Closes the window for good (not to the tray).
    virtual void close() = 0;
    // The image "copy on close" copies: the current mode's output, when the setting is on.
    virtual std::optional<QImage> renderOutputForClose() const = 0;
};
