/*
 * Builds and runs the save and open dialogs for images. Both set up mode and name filter first,
 * fit the dialog to its contents, then block in exec and turn the outcome into plain paths, with
 * an empty result for a cancelled dialog.
 */
#include "Views/Common/ImageFilePanels.h"

#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"
#include "Views/Common/FileDialogFit.h"

#include <QFileDialog>

namespace ImageFilePanels {

QString saveImagePanel(const QString& defaultName, ExportFormat format, const QString& directory, QWidget* parent) {
    QFileDialog panel(parent, L10n::text(QStringLiteral("导出图片")));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    const QString extension = ExportFormats::fileExtension(format);
    panel.setNameFilter(QStringLiteral("%1 (*.%2)").arg(rawValue(format), extension));
    // Qt appends this suffix when the typed name has none, so the returned path still carries an
    // extension.
    panel.setDefaultSuffix(extension);
    panel.setDirectory(directory.isEmpty() ? ImageIOHelper::picturesDirectory() : directory);
    // The proposed name is selected after the directory is set, because a bare file name is
    // resolved against the dialog's current folder.
    panel.selectFile(ImageIOHelper::proposedSaveFileName(defaultName, format));
    FileDialogFit::fitToContents(panel);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty()) return {};
    return panel.selectedFiles().constFirst();
}

QStringList openImagePanel(bool allowsMultiple, const QString& title, QWidget* parent) {
    QFileDialog panel(parent, title);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFiles allows several picks and ExistingFile a single one; both refuse names that do
    // not exist.
    panel.setFileMode(allowsMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    QStringList patterns;
    for (const QString& extension : ImageIOHelper::openPanelExtensions()) patterns << QStringLiteral("*.") + extension;
    // Qt expects the patterns of one filter inside the parentheses, separated by spaces.
    panel.setNameFilter(QStringLiteral("%1 (%2)").arg(L10n::text(QStringLiteral("图片文件")), patterns.join(u' ')));
    FileDialogFit::fitToContents(panel);
    if (panel.exec() != QDialog::Accepted) return {};
    return panel.selectedFiles();
}

}  // namespace ImageFilePanels
