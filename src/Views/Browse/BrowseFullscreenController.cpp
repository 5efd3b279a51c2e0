/*
 * Keeps at most one borderless window in step with the view model's full-screen flag: the
 * constructor and each change of the flag run sync(), which presents or dismisses. Presenting
 * builds the window and its content, or raises the one that is up; dismissing forgets it first,
 * then hides it and hands activation back to the window it was opened from.
 */
#include "Views/Browse/BrowseFullscreenController.h"

#include "State/Browse/BrowseViewModel.h"
#include "Views/Browse/BrowseFullscreenContentView.h"
#include "Views/Browse/FullscreenBorderlessWindow.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

BrowseFullscreenController::BrowseFullscreenController(BrowseViewModel& vm, TextRecognizer* recognizer, QWidget* host)
    : QObject(host), vm_(vm), recognizer_(recognizer), host_(host) {
    connect(&vm_, &BrowseViewModel::changed, this, [this](BrowseViewModel::Field field) {
        if (field == BrowseViewModel::Field::isFullscreenPresented) sync();
    });
    // A flag set before this object existed sends no change, so it is read once here.
    sync();
}

BrowseFullscreenController::~BrowseFullscreenController() {
    // The page going away takes the window down; the state's flag stays as it is.
    dismissImmediate();
}

void BrowseFullscreenController::sync() {
    if (vm_.isFullscreenPresented())
        presentIfNeeded();
    else
        dismissImmediate();
}

void BrowseFullscreenController::presentIfNeeded() {
    if (window_) {
        if (!window_->isVisible()) window_->showFullScreen();
        window_->raise();
        window_->activateWindow();
        return;
    }
    QWidget* hostWindow = host_ ? host_->window() : nullptr;
    if (!hostWindow) hostWindow = QApplication::activeWindow();
    previousHostWindow_ = hostWindow;
    QScreen* screen = hostWindow && hostWindow->screen() ? hostWindow->screen() : QGuiApplication::primaryScreen();
    const QRect frame = screen ? screen->geometry() : QRect(0, 0, 1440, 900);

    auto* window = new FullscreenBorderlessWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<BrowseViewModel> model(&vm_);
    // The callback belongs to the window, so it holds a guarded pointer to the model. With a
    // selection rectangle present the first call only clears it; the next one leaves full screen.
    window->onEscapeFallback = [model] {
        if (!model) return;
        if (model->viewerSelectionRect())
            model->setViewerSelectionRect(std::nullopt);
        else
            model->exitFullscreen();
    };
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BrowseFullscreenContentView(vm_, recognizer_, window));
    if (screen) window->setScreen(screen);
    window->setGeometry(frame);
    window_ = window;
    window->showFullScreen();
    window->raise();
    window->activateWindow();
}

void BrowseFullscreenController::dismissImmediate() {
    if (!window_) return;
    FullscreenBorderlessWindow* window = window_;
    // Cleared before hide(), so that a call arriving while the window is hiding finds nothing left
    // to dismiss.
    window_ = nullptr;
    window->hide();
    // Its content and transient state go with it; a later presentation builds a new window.
    window->deleteLater();
    if (previousHostWindow_) {
        previousHostWindow_->raise();
        previousHostWindow_->activateWindow();
    }
    previousHostWindow_ = nullptr;
}
