/*
 * Keeps one colour dialog for the whole program and routes its changes to the callback given in
 * the latest present call. The dialog is built on first use, then reused with new options and a
 * new starting colour.
 */
#include "Views/Common/StudioColorPanelCoordinator.h"

StudioColorPanelCoordinator& StudioColorPanelCoordinator::shared() {
    static StudioColorPanelCoordinator* instance = new StudioColorPanelCoordinator;  // whole run
    return *instance;
}

QColor StudioColorPanelCoordinator::startingColor(const RGBAColor& initial, bool supportsOpacity) {
    if (initial.alpha != 0 || supportsOpacity) return initial.toQColor();
    return Qt::white;
}

void StudioColorPanelCoordinator::present(const RGBAColor& initial, bool supportsOpacity,
                                          std::function<void(const RGBAColor&)> onChange) {
    // Also true after the dialog was deleted elsewhere, since the QPointer clears itself.
    if (!dialog_) {
        dialog_ = new QColorDialog;
        // Closing hides the dialog, which keeps the connection made below.
        dialog_->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog_->setOption(QColorDialog::NoButtons, true);
        connect(dialog_, &QColorDialog::currentColorChanged, this, &StudioColorPanelCoordinator::colorDidChange);
    }
    // Dropped first: setting the dialog's colour below must not reach any swatch.
    activeCallback_ = nullptr;
    dialog_->setOption(QColorDialog::ShowAlphaChannel, supportsOpacity);
    dialog_->setCurrentColor(startingColor(initial, supportsOpacity));
    activeCallback_ = std::move(onChange);
    dialog_->show();
    dialog_->raise();
}

void StudioColorPanelCoordinator::colorDidChange(const QColor& color) {
    // No callback is set while present loads the starting colour, so that change is ignored.
    if (activeCallback_) activeCallback_(RGBAColor::fromQColor(color));
}
