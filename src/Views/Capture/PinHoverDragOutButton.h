#pragma once

#include "Views/Common/StudioTitlebarDragOutButton.h"

// The drag-out pill on a pinned image: drags the pinned image out as a lossless PNG named
// "Korvane_Pin_<time>.png".
class PinHoverDragOutButton final : public StudioTitlebarDragOutButton {
public:
    PinHoverDragOutButton(const QImage& image, QWidget* parent = nullptr);
};
