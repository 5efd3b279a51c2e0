#pragma once

#include "Models/RGBAColor.h"

#include <QColorDialog>
#include <QObject>
#include <QPointer>

#include <functional>

// The one link to the colour dialog: whichever swatch opened it last receives its changes,
// continuously while the user drags in it.
class StudioColorPanelCoordinator : public QObject {
    Q_OBJECT
public:
    static StudioColorPanelCoordinator& shared();

    void present(const RGBAColor& initial, bool supportsOpacity, std::function<void(const RGBAColor&)> onChange);
    QColorDialog* dialog() const { return dialog_; }
    // The colour the dialog starts from: white for a transparent colour without opacity.
    static QColor startingColor(const RGBAColor& initial, bool supportsOpacity);

private:
    StudioColorPanelCoordinator() = default;
    void colorDidChange(const QColor& color);

    QPointer<QColorDialog> dialog_;
    std::function<void(const RGBAColor&)> activeCallback_;
};
