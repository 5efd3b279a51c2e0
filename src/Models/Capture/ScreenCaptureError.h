#pragma once

#include <QString>

// Why a capture or a text recognition failed; shown to the user through localizedDescription().
struct ScreenCaptureError {
    enum class Kind { captureFailed, ocrFailed, permissionDenied, displayNotFound, windowNotFound };

    Kind kind = Kind::captureFailed;
    QString message;  // only for captureFailed and ocrFailed

    static ScreenCaptureError captureFailed(const QString& message) { return {Kind::captureFailed, message}; }
    static ScreenCaptureError ocrFailed(const QString& message) { return {Kind::ocrFailed, message}; }
    static ScreenCaptureError permissionDenied() { return {Kind::permissionDenied, {}}; }
    static ScreenCaptureError displayNotFound() { return {Kind::displayNotFound, {}}; }
    static ScreenCaptureError windowNotFound() { return {Kind::windowNotFound, {}}; }

    QString localizedDescription() const;

    friend bool operator==(const ScreenCaptureError&, const ScreenCaptureError&) = default;
};
