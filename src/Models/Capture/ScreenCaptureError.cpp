/*
 * Turns a capture error into the text shown to the user, inserting the stored message only for the
 * two failure kinds that carry one.
 */
#include "Models/Capture/ScreenCaptureError.h"

#include "Models/L10n.h"

QString ScreenCaptureError::localizedDescription() const {
    switch (kind) {
    case Kind::captureFailed: return L10n::text(QStringLiteral("截屏失败：%1$@"), message);
    case Kind::ocrFailed: return L10n::text(QStringLiteral("文字识别失败：%1$@"), message);
    case Kind::permissionDenied: return L10n::text(QStringLiteral("需要授权「录屏与系统录音」权限才能截屏"));
    case Kind::displayNotFound: return L10n::text(QStringLiteral("未找到可截取的显示器"));
    case Kind::windowNotFound: return L10n::text(QStringLiteral("未找到目标窗口"));
    }
    // Reached only if kind holds none of the listed values.
    return {};
}
