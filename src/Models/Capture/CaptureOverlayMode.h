#pragma once

// What one frozen-screen capture lets the user do; fixed for the capture by its caller.
enum class CaptureOverlayMode { areaOrWindow, scrollingDirect, ocrDirect };
