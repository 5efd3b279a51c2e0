#pragma once

#include <functional>

// How a long drawing says how far it got, `done` of `total` steps, and hears whether it is still
// wanted: false means stop now. An empty one never stops the drawing.
using RenderProgress = std::function<bool(int done, int total)>;

namespace RenderProgressing {

// Reports to `progress` when there is one; true while the drawing is still wanted.
inline bool report(const RenderProgress& progress, int done, int total) { return !progress || progress(done, total); }

}  // namespace RenderProgressing
