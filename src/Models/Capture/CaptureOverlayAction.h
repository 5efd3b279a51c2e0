#pragma once

// What the user asked to do with a chosen region or window.
enum class CaptureOverlayAction { edit, copy, pin, ocr, scrolling, quickSave };
