// The main of a benchmark that draws. With no raster threads llvmpipe draws on the calling thread,
// so the figures do not depend on how many cores are free; with some, it rasterises on that many
// threads of its own, as a GPU would beside the game's thread (an LP_NUM_THREADS set outside wins).
#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

inline int runDrawingBenchmarks(int argc, char** argv, int rasterThreads = 0) {
    setenv("LP_NUM_THREADS", std::to_string(rasterThreads).c_str(), 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
