#include "Engine/ImageIOError.h"

#include "Models/L10n.h"

#include <QFileInfo>

QString ImageIOError::localizedDescription() const {
    switch (kind) {
    case Kind::unreadableFile:
        return L10n::text(QStringLiteral("无法读取图片文件：%1$@"), QFileInfo(filePath).fileName());
    case Kind::writeFailed:
        return L10n::text(QStringLiteral("保存文件失败：%1$@"), QFileInfo(filePath).fileName());
    case Kind::unsupportedFormat: return L10n::text(QStringLiteral("不支持的图片格式"));
    case Kind::encodingFailed: return L10n::text(QStringLiteral("图片编码失败"));
    }
    return {};
}
