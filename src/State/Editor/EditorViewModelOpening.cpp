// Opening files and pastes in the editor: files are read through the image loader, off the interface
// thread, and the first that reads becomes the document.
#include "State/Editor/EditorViewModel.h"

#include "Models/L10n.h"
#include "State/ClipboardImagePaste.h"
#include "State/ImageLoadReport.h"

void EditorViewModel::loadImage(const QUrl& url, const std::optional<QString>& openedMessage) {
    openFirstReadable({url}, openedMessage);
}

void EditorViewModel::addImages(const QList<QUrl>& urls) { openFirstReadable(urls, std::nullopt); }

void EditorViewModel::openFirstReadable(const QList<QUrl>& urls, const std::optional<QString>& openedMessage) {
    if (urls.isEmpty()) return;
    // One document at a time: the first picture that reads, at full size.
    stopOpening();
    opening_.read(
        urls, std::nullopt,
        [this, openedMessage](const QUrl& url, const LoadedPicture& picture, const QString& failures) {
        openFile(url, picture.image);
        showToast(openedMessage.value_or(L10n::text(QStringLiteral("已打开 %1$@"), url.fileName())) + failures);
        },
        [this](const QList<QUrl>& unreadable, const std::optional<ImageIOError>& lastError) {
        // One file says its own reason.
        showToast(unreadable.size() == 1 && lastError ? lastError->localizedDescription()
                                                      : ImageLoadReport::message(0, unreadable, {}));
    });
}

void EditorViewModel::openImage(const std::optional<QUrl>& chosen) {
    if (chosen) loadImage(*chosen);
}

void EditorViewModel::pasteFromClipboard() {
    // Another program may answer slowly, and listed files are read through the loader: none of it on
    // the interface thread. The newest paste wins.
    stopOpening();
    const int paste = ++lastPaste_;
    pastes_ = paste;
    ClipboardImagePaste::fetch(clipboard_, this, [this, paste](const ClipboardImagePaste::Result& pasted) {
        if (paste != pastes_) return;
        pastes_ = 0;
        if (!pasted) {
            showToast(ClipboardImagePaste::failureMessage(pasted.error()));
        } else if (pasted->files.isEmpty()) {
            openPasted(*pasted->image, {});
        } else {
            opening_.read(
                pasted->files, std::nullopt,
                [this](const QUrl&, const LoadedPicture& picture, const QString& failures) {
                openPasted(picture.image, failures);
                },
                [this, fallback = pasted->image](const QList<QUrl>& unreadable, const std::optional<ImageIOError>&) {
                if (fallback) {
                    openPasted(*fallback, ImageLoadReport::failures(unreadable, {}));
                } else {
                    showToast(ClipboardImagePaste::failureMessage(std::nullopt) + ImageLoadReport::names(unreadable));
                }
            });
        }
    });
}

void EditorViewModel::stopOpening() {
    pastes_ = 0;
    // What is cancelled says nothing: the newer open has its own message.
    loader_->cancel();
}

void EditorViewModel::openFile(const QUrl& url, const QImage& image) {
    replaceDocument(ImageDocument(image, url, std::nullopt));
    setPreferredExportDirectoryURL(url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash));
    runOpeningResets();
}

void EditorViewModel::openPasted(const QImage& image, const QString& failures) {
    replaceDocument(ImageDocument(image, std::nullopt, std::nullopt));
    setPreferredExportDirectoryURL(std::nullopt);
    runOpeningResets();
    showToast(L10n::text(QStringLiteral("已从剪贴板新建图片 (%1$@ × %2$@)"), QString::number(image.width()),
                         QString::number(image.height())) +
              failures);
}
