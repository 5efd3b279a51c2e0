#pragma once

#include "Views/Browse/FullscreenBorderlessWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class BrowseViewModel;
class TextRecognizer;

// Mirrors the state's full-screen flag on screen: presents a new borderless window over the
// screen of the main window when it turns on, and takes it down when it turns off or the page
// goes. Under an EWMH window manager the window asks for _NET_WM_STATE_FULLSCREEN, which covers
// panels and docks; there are no presentation options to save and restore.
class BrowseFullscreenController : public QObject {
    Q_OBJECT
public:
    BrowseFullscreenController(BrowseViewModel& vm, TextRecognizer* recognizer, QWidget* host);
    ~BrowseFullscreenController() override;

    // Presents when the flag is set and nothing is up; brings an existing window back to front.
    void presentIfNeeded();
    void dismissImmediate();
    FullscreenBorderlessWindow* window() const { return window_; }

private:
    void sync();

    BrowseViewModel& vm_;
    TextRecognizer* recognizer_;
    QPointer<QWidget> host_;
    QPointer<FullscreenBorderlessWindow> window_;
    QPointer<QWidget> previousHostWindow_;
};
