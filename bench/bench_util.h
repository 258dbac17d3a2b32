#pragma once

// A small benchmark harness: time a piece of work several times and print the median
// (and the 99th percentile where enough samples were taken).

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

struct BenchFigures {
    double median = 0;
    double p99 = 0;
};

inline BenchFigures figuresOf(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty())
        return {};
    const auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, size_t(q * samples.size()))];
    };
    return {at(0.5), at(0.99)};
}

// Prints "name: median X ms, p99 Y ms (n runs)".
inline void printFigures(const char* name, const std::vector<double>& millis) {
    const BenchFigures f = figuresOf(millis);
    std::printf("%-48s median %9.3f ms   p99 %9.3f ms   (%zu runs)\n", name, f.median, f.p99, millis.size());
    std::fflush(stdout);
}

// Runs work `runs` times and returns the wall time of each run in milliseconds.
inline std::vector<double> timeRuns(int runs, const std::function<void()>& work) {
    std::vector<double> millis;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        millis.push_back(clock.nsecsElapsed() / 1e6);
    }
    return millis;
}

// The processor time the whole process has taken so far (every thread), in seconds.
inline double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// The wall time and the processor time of each run, in milliseconds. On a machine shared with
// other work the wall time waits for the processor; the processor time is the work itself.
struct RunTimes {
    std::vector<double> wall;
    std::vector<double> processor;
};

inline RunTimes timeRunsWithProcessor(int runs, const std::function<void()>& work) {
    RunTimes times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        const double processorBefore = processorSeconds();
        clock.start();
        work();
        times.wall.push_back(clock.nsecsElapsed() / 1e6);
        times.processor.push_back((processorSeconds() - processorBefore) * 1000);
    }
    return times;
}

// Prints "name: median wall X ms, processor Y ms (n runs)".
inline void printRunTimes(const char* name, const RunTimes& times) {
    std::printf("%-48s median wall %9.1f ms   processor %9.1f ms   (%zu runs)\n", name,
                figuresOf(times.wall).median, figuresOf(times.processor).median, times.wall.size());
    std::fflush(stdout);
}
