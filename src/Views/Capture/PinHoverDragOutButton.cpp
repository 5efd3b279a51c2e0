/*
 * Hands the base class a provider that pairs its own copy of the image with a base name.
 */
#include "Views/Capture/PinHoverDragOutButton.h"

PinHoverDragOutButton::PinHoverDragOutButton(const QImage& image, QWidget* parent)
    : StudioTitlebarDragOutButton(parent, DragOutHandleVisualStyle::floatingDark) {
    setPayloadProvider([image]() -> Payload { return std::pair{image, QStringLiteral("Korvane_Pin")}; });
}
