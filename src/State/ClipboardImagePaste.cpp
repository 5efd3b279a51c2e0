#include "State/ClipboardImagePaste.h"

#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"

#include <QMimeData>

namespace ClipboardImagePaste {

QFuture<Result> fetch(const Clipboard& clipboard) {
    return clipboard.fetch().then(QtFuture::Launch::Async, [](const ClipboardFetch& fetched) -> Result {
        if (fetched.failure) return std::unexpected(fetched.failure);
        std::optional<QImage> image = fetched.data ? ImageIOHelper::readImage(*fetched.data) : std::nullopt;
        if (!image) return std::unexpected(std::nullopt);
        return std::move(*image);
    });
}

QString failureMessage(const std::optional<ClipboardFetch::Failure>& failure) {
    if (failure == ClipboardFetch::Failure::timedOut) return L10n::text(QStringLiteral("剪贴板的内容没有及时送达"));
    if (failure == ClipboardFetch::Failure::tooLarge) return L10n::text(QStringLiteral("剪贴板中的数据太大"));
    return L10n::text(QStringLiteral("剪贴板中没有可用图片"));
}

}  // namespace ClipboardImagePaste
