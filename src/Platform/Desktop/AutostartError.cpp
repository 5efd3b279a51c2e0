/*
 * Builds the localised message from the path and the reason, in that order.
 */
#include "Platform/Desktop/AutostartError.h"

#include "Models/L10n.h"

QString AutostartError::localizedDescription() const {
    return L10n::text(QStringLiteral("无法更改登录时启动项 %1$@：%2$@"), path, reason);
}
