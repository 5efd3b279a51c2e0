#pragma once

#include "Views/Common/StudioButton.h"

// The tool bar's inline "clear all annotations" button: a trash icon, with its title at full density.
class VorlixClearButton final : public StudioButton {
    Q_OBJECT
public:
    explicit VorlixClearButton(QWidget* parent = nullptr);
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }

    QSize sizeHint() const override;
    // Short of room the title gives way (elided), never the icon.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double iconSide() const;
    QString title_;
    bool compact_ = false;
};
