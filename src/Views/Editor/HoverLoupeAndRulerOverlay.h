#pragma once

#include "Engine/Editor/AnnotationCompositor.h"
#include "Models/Editor/AnnotationStyles.h"
#include "Models/Editor/ColorFormat.h"
#include "Models/RGBAColor.h"

#include <QWidget>

#include <optional>

class HoverReadoutState;

// The read-only layer over the editor canvas that follows the pointer: the smart ruler of the
// ruler tool's smart sub-modes and, while Alt is held, the pixel loupe with its colour readout.
// It observes only the hover readouts and never takes a click.
class HoverLoupeAndRulerOverlay : public QWidget {
    Q_OBJECT
public:
    struct Input {
        AnnotationCompositor::CanvasLayout canvasLayout;
        std::optional<RulerSubMode> smartRulerMode;  // the ruler tool's sub-mode; none for other tools
        RGBAColor rulerColor;
        RulerScaleFactor rulerScaleFactor = RulerScaleFactor::x1;
        ColorFormat colorFormat = ColorFormat::hexHash;

        friend bool operator==(const Input&, const Input&) = default;
    };

    explicit HoverLoupeAndRulerOverlay(HoverReadoutState& hoverState, QWidget* parent = nullptr);

    void setInput(const Input& input);

    bool isShowingRuler() const;
    bool isShowingLoupe() const;
    // Where the loupe's patch is drawn, in the layer's points; empty when hidden.
    QRectF loupePatchRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct RulerLayout;
    struct LoupeLayout;
    std::optional<RulerLayout> rulerLayout() const;
    std::optional<LoupeLayout> loupeLayout() const;
    // What the layer draws now, shadow and labels included; repaints cover only this and the last.
    QRect contentBounds() const;
    void refresh();
    void paintRuler(QPainter& painter, const RulerLayout& ruler) const;
    void paintLoupe(QPainter& painter, const LoupeLayout& loupe) const;

    HoverReadoutState& hoverState_;
    Input input_;
    QRect paintedBounds_;
};
