#include "Views/Common/MessageBoxText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>

namespace MessageBoxText {

void fit(QMessageBox& box) {
    // Qt's own name for the informative text. The main text is left to Qt, which wraps it when it
    // is long (a minimum width there would stop that and cut it off).
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!label || label->text().isEmpty()) return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : label->text().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line) + 1);
    label->setMinimumWidth(std::min(widest, measure));
}

}  // namespace MessageBoxText
