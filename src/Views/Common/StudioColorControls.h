#pragma once

#include "Models/RGBAColor.h"
#include "Views/Common/StudioButton.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

#include <QColorDialog>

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

// A round swatch in a rainbow ring; clicking it opens the colour dialog on its colour.
class StudioColorPanelButton : public StudioButton {
    Q_OBJECT
public:
    explicit StudioColorPanelButton(bool supportsOpacity = false, double size = 22, QWidget* parent = nullptr);

    void setColor(const RGBAColor& color);
    RGBAColor color() const { return color_; }
    QSize sizeHint() const override;
    // What the dialog's colour becomes in this swatch: alpha kept only with opacity.
    static RGBAColor written(const RGBAColor& received, bool supportsOpacity);
    QColor innerFill() const;

signals:
    void colorEdited(const RGBAColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RGBAColor color_;
    bool supportsOpacity_;
    double size_;
};

// A titled row of fixed swatches (transparent, white, light grey, dark grey, black) and a colour
// button for any other colour.
class BackgroundColorPickerRow : public QWidget {
    Q_OBJECT
public:
    struct Preset {
        QString label;
        RGBAColor color;
    };
    BackgroundColorPickerRow(const QString& title, bool includeTransparent = true, QWidget* parent = nullptr);

    static std::vector<Preset> presets(bool includeTransparent);
    void setColor(const RGBAColor& color);
    RGBAColor color() const { return color_; }
    // Index of the selected preset: an exact match of all four components.
    std::optional<std::size_t> selectedPreset() const;
    const std::vector<QAbstractButton*>& presetButtons() const { return presetButtons_; }

signals:
    void colorEdited(const RGBAColor& color);

private:
    void write(const RGBAColor& color);

    RGBAColor color_ = RGBAColor::white();
    std::vector<Preset> presets_;
    std::vector<QAbstractButton*> presetButtons_;
    StudioColorPanelButton* colorButton_;
};
