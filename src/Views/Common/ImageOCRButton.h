#pragma once

#include "Views/Common/StudioBorderedButton.h"

// Starts offline text recognition of the selection or the whole image.
class ImageOCRButton : public StudioBorderedButton {
    Q_OBJECT
public:
    explicit ImageOCRButton(QWidget* parent = nullptr);
    void setState(bool hasSelection, bool busy, bool available);
    QString tooltipText() const;

private:
    bool hasSelection_ = false;
    bool busy_ = false;
    bool available_ = true;
};
