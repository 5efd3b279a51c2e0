#pragma once

#include "State/KeyWindowKind.h"

class QWidget;

// Which of our windows has the keyboard focus, as the close and pin commands tell them apart.
namespace ActiveWindowKind {

KeyWindowKind of(const QWidget* window);
KeyWindowKind current();

}  // namespace ActiveWindowKind
