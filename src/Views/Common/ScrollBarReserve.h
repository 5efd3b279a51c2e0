#pragma once

#include <QMargins>

class QLayout;
class QScrollArea;

// Keeps a scroll area's content where it is when its vertical scroll bar comes and goes: while the
// bar is hidden, its width is added to the content's right margin (`margins` being the content's own).
namespace ScrollBarReserve {

void keep(QScrollArea& area, QLayout& content, const QMargins& margins);

}  // namespace ScrollBarReserve
