#pragma once

#include <functional>

// The hand-overs the page gives its grid and its bottom bar; the main window supplies them.
struct BrowseGridActions {
    std::function<void()> onSendToEditor;
    std::function<void()> onSendToCombine;
    std::function<void()> onSendToCollage;
};
