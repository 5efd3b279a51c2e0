#pragma once

#include "Views/Common/StudioBorderedButton.h"

// A bar button: icon and title at full density, the icon alone when compact.
class StudioResponsiveButton : public StudioBorderedButton {
    Q_OBJECT
public:
    StudioResponsiveButton(const QString& title, const QString& systemImage, QWidget* parent = nullptr);
    void setCompact(bool compact);
    // A title that follows the state (a count), shown at full density.
    void setTitle(const QString& title);
    QString title() const { return title_; }
    bool isCompact() const { return compact_; }

private:
    QString title_;
    bool compact_ = false;
};
