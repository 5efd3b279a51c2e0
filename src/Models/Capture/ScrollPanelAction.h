#pragma once

// The commands the scrolling capture's panel sends from its buttons and keys.
enum class ScrollPanelAction { resume, pause, edit, copy, close, escape };
