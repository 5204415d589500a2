// The main of a benchmark that draws: llvmpipe draws on the calling thread only, so the figures do
// not depend on how many cores are free.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>

inline int runDrawingBenchmarks(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "0", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
