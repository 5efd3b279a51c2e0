/*
 * Shows a modal warning with two buttons and reports whether the destructive one was clicked.
 */
#include "Views/Editor/ChatDiscardAlert.h"

#include "Models/L10n.h"
#include "Views/Common/MessageBoxText.h"

#include <QMessageBox>
#include <QPushButton>

namespace ChatDiscardAlert {

bool ask(QWidget* parent) {
    QMessageBox box(QMessageBox::Warning, QString(), L10n::text(QStringLiteral("放弃聊天截图隐私的更改？")),
                    QMessageBox::NoButton, parent);
    QPushButton* keep = box.addButton(L10n::text(QStringLiteral("继续编辑")), QMessageBox::RejectRole);
    QPushButton* discard = box.addButton(L10n::text(QStringLiteral("放弃更改")), QMessageBox::DestructiveRole);
    box.setDefaultButton(keep);
    // Closing the window triggers the escape button too, so that route also returns false and
    // leaves the edits alone.
    box.setEscapeButton(keep);
    MessageBoxText::fit(box);
    box.exec();
    return box.clickedButton() == discard;
}

}  // namespace ChatDiscardAlert
