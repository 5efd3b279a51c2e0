/*
 * Puts image errors into the interface language. A failed write is worded in two steps:
 * writeFailureReason turns errno into a reason, which the error then stores, and
 * localizedDescription adds it in brackets after the file name, or leaves the brackets out when it
 * is empty.
 */
#include "Engine/ImageIOError.h"

#include "Models/L10n.h"

#include <QFileInfo>

#include <cerrno>

QString ImageIOError::localizedDescription() const {
    switch (kind) {
    case Kind::unreadableFile:
        return L10n::text(QStringLiteral("无法读取图片文件：%1$@"), QFileInfo(filePath).fileName());
    case Kind::writeFailed:
        if (!reason.isEmpty()) {
            return L10n::text(QStringLiteral("保存文件失败：%1$@（%2$@）"), QFileInfo(filePath).fileName(), reason);
        }
        return L10n::text(QStringLiteral("保存文件失败：%1$@"), QFileInfo(filePath).fileName());
    case Kind::unsupportedFormat: return L10n::text(QStringLiteral("不支持的图片格式"));
    case Kind::encodingFailed: return L10n::text(QStringLiteral("图片编码失败"));
    }
    return {};
}

// An errno of 0 matches no case, so a failure without a system error yields the text in otherwise.
QString ImageIOError::writeFailureReason(int error, const QString& otherwise) {
    switch (error) {
    case EACCES:
    case EPERM: return L10n::text(QStringLiteral("没有写入权限"));
    case ENOSPC:
    case EDQUOT: return L10n::text(QStringLiteral("磁盘空间不足"));
    case EROFS: return L10n::text(QStringLiteral("磁盘是只读的"));
    default: return otherwise;
    }
}
