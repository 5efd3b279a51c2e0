/*
 * Gives a file dialog a comfortable starting size and makes its detail columns readable.
 */
#include "Views/Common/FileDialogFit.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace FileDialogFit {

// The size is capped at nine tenths of the screen's free area, so 880 × 540 becomes 810 × 450
// where 900 × 500 is free. The minimum size hint is applied last and therefore wins over that cap.
void fitToContents(QFileDialog& dialog) {
    QSize size(880, 540);
    if (const QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
    if (auto* details = dialog.findChild<QTreeView*>()) {
        QHeaderView* header = details->header();
        // Column 0 is to take the spare width; a stretched last section would compete with it for
        // that space.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column) {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
}

}  // namespace FileDialogFit
