#pragma once

// OpenCV's parallel loops: how the process runs them, set once at start before any thread exists.
namespace ParallelLoops {

// Under ThreadSanitizer the loops run on the calling thread: OpenCV's pool (TBB) is not
// instrumented, so what its threads write would reach the caller through hand-overs the checker
// cannot see, and every picture they make would read as a race. Elsewhere OpenCV keeps its pool.
void configure();

}  // namespace ParallelLoops
