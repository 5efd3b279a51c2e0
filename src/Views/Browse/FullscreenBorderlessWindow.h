#pragma once

#include <QWidget>

#include <functional>

// The browser's full-screen window: frameless, black, over the whole screen, found by the key
// dispatcher through its object name. An Escape that reaches it runs the fallback and goes no
// further, also without one.
class FullscreenBorderlessWindow : public QWidget {
    Q_OBJECT
public:
    FullscreenBorderlessWindow();

    std::function<void()> onEscapeFallback;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
