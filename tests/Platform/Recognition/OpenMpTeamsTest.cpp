#include "Platform/Recognition/OpenMpTeams.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <thread>
#include <vector>

// Built with -fopenmp: the regions below call the same OpenMP entry points Tesseract's LSTM layers
// call, which the program answers itself on the threads that read.
namespace {

struct Ran {
    std::vector<int> times;
    std::vector<std::thread::id> threads;
    explicit Ran(int count) : times(size_t(count)), threads(size_t(count)) {}
    void mark(int i) {
        ++times[size_t(i)];
        threads[size_t(i)] = std::this_thread::get_id();
    }
};

// Four sections, the second holding a loop of its own, then a loop over eight iterations: the kinds
// of region an LSTM step opens, one inside another.
void runRegions(Ran& sections, Ran& inner, Ran& loop, std::vector<int>& teamSizes) {
#pragma omp parallel sections num_threads(4)
    {
#pragma omp section
        sections.mark(0);
#pragma omp section
        {
#pragma omp parallel for num_threads(3)
            for (int i = 0; i < 6; ++i) inner.mark(i);
            sections.mark(1);
        }
#pragma omp section
        sections.mark(2);
#pragma omp section
        sections.mark(3);
    }
#pragma omp parallel for num_threads(4)
    for (int i = 0; i < 8; ++i) {
        loop.mark(i);
#pragma omp critical
        teamSizes.push_back(omp_get_num_threads());
    }
}

}  // namespace

// On a reading thread every section and iteration runs once, on that thread, in a team of one;
// on a thread that never asked, the regions still run each part once (libgomp's own regions).
TEST(OpenMpTeamsTest, RegionsRunEachPartOnce) {
    for (const bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "reading thread" : "other thread");
        Ran sections(4), inner(6), loop(8);
        std::vector<int> teamSizes;
        std::thread::id caller;
        std::thread([&] {
            if (reading) withoutOpenMpTeams();
            caller = std::this_thread::get_id();
            runRegions(sections, inner, loop, teamSizes);
        }).join();
        for (const Ran* ran : {&sections, &inner, &loop}) {
            for (size_t i = 0; i < ran->times.size(); ++i) {
                EXPECT_EQ(ran->times[i], 1) << i;
                if (reading) {
                    EXPECT_EQ(ran->threads[i], caller) << i;
                }
            }
        }
        if (reading) {
            EXPECT_EQ(teamSizes, std::vector<int>(8, 1));
        }
    }
}
