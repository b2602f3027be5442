#pragma once
// The body of every benchmark program's main: runs the benchmarks with five
// repetitions each, the repetitions of all benchmarks interleaved in random
// order (so that a change of the machine's load between two moments falls on
// a measurement and its baseline alike), unless the command line asks
// otherwise (a flag given there comes later and wins), then prints the
// ratios the program compares against their goals. scripts/bench.sh
// collects those ratio lines of every program.

#include "bench/common/RatioReporter.h"

#include <functional>
#include <vector>

inline int RunBenchmarks(int argc, char** argv, const std::function<void(const RatioReporter&)>& ratios = {})
{
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], repetitions, interleaved};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (ratios) {
        RatioReporter::PrintHeader();
        ratios(reporter);
    }
    benchmark::Shutdown();
    return 0;
}
