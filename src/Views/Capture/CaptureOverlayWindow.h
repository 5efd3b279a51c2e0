#pragma once

#include "State/Capture/CaptureOverlaySurface.h"
#include "Views/Capture/CaptureOverlayPainter.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class CaptureFloatingActionBar;
class X11WindowBackdrop;
class CaptureOverlayViewState;

// One display's overlay: a frameless window above everything that bypasses the window manager,
// covering the display exactly and showing its frozen image at device pixels. Input goes to the
// view state; what it says is drawn.
class CaptureOverlayWindow final : public QWidget, public CaptureOverlaySurface {
    Q_OBJECT
public:
    explicit CaptureOverlayWindow(CaptureOverlayViewState& state);
    ~CaptureOverlayWindow() override;

    void show() override;
    void makeKeyAndGrab(std::function<void(bool granted)> done) override;
    void hide() override;

    // Kept windows serve the next capture: attach binds one to a new capture's view state, detach
    // lets it go (the window keeps its size and its backing store).
    void attach(CaptureOverlayViewState& state);
    void detach();

    CaptureFloatingActionBar* actionBar() const { return actionBar_; }

signals:
    void framePainted();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyState();
    void tryGrab();
    // Whether the X server draws the current backdrop on exposures, so only what lies above it is ours to paint.
    bool serverShowsBackdrop() const;
    void drawServerBackdrop(const QRegion& area) const;

    CaptureOverlayViewState* state_ = nullptr;
    QMetaObject::Connection stateConnection_;
    CaptureFloatingActionBar* actionBar_;
    QTimer grabRetry_;
    int grabAttempts_ = 0;
    std::function<void(bool)> grabDone_;
    CaptureOverlayPainter::LoupePixels loupePixels_;
    std::optional<CaptureOverlayPainter::Damage> lastDamage_;
    const uchar* populatedStore_ = nullptr;  // the backing store whose pages were mapped at once
    // What the server draws on exposures, while it does.
    std::unique_ptr<X11WindowBackdrop> serverBackdrop_;
    CaptureOverlayPainter::Backdrop serverLook_;
    // The whole-window update Qt queues on showing is still to come.
    bool showUpdatePending_ = false;
    // Nothing but the server's backdrop has been shown below the picture.
    bool backdropIntact_ = false;
    QObject* filteredWindow_ = nullptr;
};
