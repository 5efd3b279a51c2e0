#pragma once

#include "Views/Common/StudioBorderedButton.h"

// A bar button: icon and title at full density, the icon alone when compact.
class StudioResponsiveButton : public StudioBorderedButton {
    Q_OBJECT
public:
    StudioResponsiveButton(const QString& title, const QString& systemImage, QWidget* parent = nullptr);
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }

private:
    QString title_;
    bool compact_ = false;
};
