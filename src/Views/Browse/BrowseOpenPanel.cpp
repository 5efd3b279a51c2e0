/*
 * Runs a modal Qt file dialog that can return either a folder or a picture. The dialog's own
 * accept() records the choice in `chosen`, and run() turns that into a local file URL once exec()
 * returns, or gives none on cancel.
 */
#include "Views/Browse/BrowseOpenPanel.h"

#include "Engine/Browse/BrowseEngine.h"
#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"
#include "Views/Common/FileDialogFit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Qt's own dialog, which can accept a folder as well as a file.
class FolderOrFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    QString chosen;

    // In file mode QFileDialog::accept would enter a folder instead of returning it, so folders
    // and supported pictures go straight to QDialog::accept. Anything else gets Qt's usual
    // handling.
    void accept() override {
        const QStringList files = selectedFiles();
        const QString path = files.isEmpty() ? directory().absolutePath() : files.front();
        const QFileInfo info(path);
        if (info.isDir() || (info.isFile() && BrowseEngine::isSupportedImageFile(QUrl::fromLocalFile(path)))) {
            chosen = info.absoluteFilePath();
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

}  // namespace

namespace BrowseOpenPanel {

std::optional<QUrl> run(QWidget* parent, const std::optional<QUrl>& initialDirectory) {
    const QString start = initialDirectory ? initialDirectory->toLocalFile()
                                           : QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    FolderOrFileDialog dialog(parent, L10n::text(QStringLiteral("打开文件夹或图片")), start);
    // A native dialog would not go through the accept() override above.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    for (const QString& extension : ImageIOHelper::openPanelExtensions()) patterns << QStringLiteral("*.") + extension;
    patterns.sort();
    dialog.setNameFilters({L10n::text(QStringLiteral("图片")) + QStringLiteral(" (") + patterns.join(u' ') + u')',
                           L10n::text(QStringLiteral("所有文件")) + QStringLiteral(" (*)")});
    FileDialogFit::fitToContents(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // `chosen` stays empty when Qt's own accept closed the dialog, as with another file type under
    // the second filter; the selection is used then.
    const QString path =
        dialog.chosen.isEmpty() && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front() : dialog.chosen;
    if (path.isEmpty()) return std::nullopt;
    return QUrl::fromLocalFile(path);
}

}  // namespace BrowseOpenPanel
