#pragma once

// What the window with the keyboard focus is, as the close-window command tells them apart.
enum class KeyWindowKind {
    none,    // no window of ours has the focus
    result,  // the capture overlay, a pinned image, the scroll preview: each closes its own way
    settings,
    panel,  // any other tool window
    main,
};
