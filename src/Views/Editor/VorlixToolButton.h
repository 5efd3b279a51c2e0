#pragma once

#include "Models/Editor/AnnotationTool.h"
#include "Views/Common/StudioButton.h"

// One annotation tool in the tool bar: icon, short label (full density only) and shortcut badge on
// a rounded plate; accent-filled while its tool is current, accent-marked while the backdrop is on.
class VorlixToolButton final : public StudioButton {
    Q_OBJECT
public:
    VorlixToolButton(AnnotationTool tool, QWidget* parent = nullptr);

    struct Face {
        QString icon;
        QString label;
        bool compact = false;
        bool active = false;
        bool backdropOn = false;
        friend bool operator==(const Face&, const Face&) = default;
    };
    void setFace(const Face& face);
    const Face& face() const { return face_; }
    AnnotationTool tool() const { return tool_; }

    QSize sizeHint() const override;
    // Short of room the label gives way (elided), never the icon or the badge.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Metrics {
        double iconSide, labelWidth, badgeWidth, badgeHeight, spacing, padX, width, height;
    };
    Metrics metrics() const;

    AnnotationTool tool_;
    QString badge_;
    Face face_;
};
