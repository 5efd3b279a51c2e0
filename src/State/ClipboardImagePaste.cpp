/*
 * Turns what a clipboard fetch brought into a paste result, and a failed paste into a localized
 * message for the user.
 */
#include "State/ClipboardImagePaste.h"

#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"

#include <QMimeData>

namespace ClipboardImagePaste {

Result decoded(const ClipboardFetch& fetched) {
    if (fetched.failure) return std::unexpected(fetched.failure);
    // Data missing without a failure gives an empty reason, the same result as data with nothing
    // usable in it.
    if (!fetched.data) return std::unexpected(std::nullopt);
    // The order of ImageIOHelper::readImage: picture data, then files, then other images.
    if (std::optional<QImage> image = ImageIOHelper::readImageData(*fetched.data)) return Pasted{{}, image};
    Pasted pasted{ImageIOHelper::localFiles(*fetched.data), ImageIOHelper::readOtherImage(*fetched.data)};
    if (pasted.files.isEmpty() && !pasted.image) return std::unexpected(std::nullopt);
    return pasted;
}

QString failureMessage(const std::optional<ClipboardFetch::Failure>& failure) {
    // An empty optional equals neither enumerator, so a paste without a stated reason falls
    // through to the last message.
    if (failure == ClipboardFetch::Failure::timedOut) return L10n::text(QStringLiteral("剪贴板的内容没有及时送达"));
    if (failure == ClipboardFetch::Failure::tooLarge) return L10n::text(QStringLiteral("剪贴板中的数据太大"));
    return L10n::text(QStringLiteral("剪贴板中没有可用图片"));
}

}  // namespace ClipboardImagePaste
