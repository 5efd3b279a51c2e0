#pragma once

// A wait's limit in a test is a fence only a hang crosses: the wait itself ends on its condition.
// Sanitized builds run the same work several times slower (ThreadSanitizer the most, more so on a
// busy machine), so the fence grows with them rather than failing working code.
constexpr int hangFence(int milliseconds) {
#if defined(__SANITIZE_THREAD__)
    return milliseconds * 6;
#elif defined(__SANITIZE_ADDRESS__)
    return milliseconds * 3;
#else
    return milliseconds;
#endif
}
