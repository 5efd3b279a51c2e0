#include "Platform/Recognition/OpenMpTeams.h"

#include <dlfcn.h>

namespace {

// Whether this thread runs parallel regions itself, and the sections handed out in the region it runs.
struct Regions {
    bool alone = false;
    bool inSections = false;
    unsigned nextSection = 0;
    unsigned sections = 0;
};
thread_local Regions regions;

template <typename Function>
Function libgomp(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The region's body once on this thread; a region of sections hands out `count` of them.
void runHere(void (*body)(void*), void* data, bool sections, unsigned count = 0) {
    const Regions outer = regions;
    regions = {.alone = outer.alone, .inSections = sections, .nextSection = 1, .sections = count};
    body(data);
    regions = outer;
}

}  // namespace

void withoutOpenMpTeams() {
    using SetLevels = void (*)(int);
    static const auto setLevels = reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (setLevels) setLevels(0);
    regions.alone = true;
}

// The entry points of GCC's OpenMP runtime that Tesseract calls. Defined in the program, they come
// before libgomp's; on other threads they pass the call on to it. A region run here is what libgomp
// runs for a team of one: the body once on this thread, which omp_get_num_threads and
// omp_get_thread_num (no team: 1 and 0) give every iteration and every section.
extern "C" {

void GOMP_parallel(void (*body)(void*), void* data, unsigned threads, unsigned flags) {
    using Parallel = void (*)(void (*)(void*), void*, unsigned, unsigned);
    static const auto passOn = libgomp<Parallel>("GOMP_parallel");
    if (regions.alone || !passOn) return runHere(body, data, false);
    passOn(body, data, threads, flags);
}

void GOMP_parallel_sections(void (*body)(void*), void* data, unsigned threads, unsigned count, unsigned flags) {
    using ParallelSections = void (*)(void (*)(void*), void*, unsigned, unsigned, unsigned);
    static const auto passOn = libgomp<ParallelSections>("GOMP_parallel_sections");
    if (regions.alone || !passOn) return runHere(body, data, true, count);
    passOn(body, data, threads, count, flags);
}

// The next section of the region's, numbered from 1; 0 when none is left.
unsigned GOMP_sections_next() {
    if (regions.inSections) return regions.nextSection <= regions.sections ? regions.nextSection++ : 0;
    using Next = unsigned (*)();
    static const auto passOn = libgomp<Next>("GOMP_sections_next");
    return passOn ? passOn() : 0;
}

void GOMP_sections_end_nowait() {
    if (regions.inSections) return;
    using End = void (*)();
    static const auto passOn = libgomp<End>("GOMP_sections_end_nowait");
    if (passOn) passOn();
}

}  // extern "C"
