/*
 * Turns OpenCV's threading off in ThreadSanitizer builds and otherwise changes nothing.
 */
#include "Platform/Images/ParallelLoops.h"

#include <opencv2/core.hpp>

namespace ParallelLoops {

void configure() {
#if defined(__SANITIZE_THREAD__)
    cv::setNumThreads(0);
#endif
}

}  // namespace ParallelLoops
