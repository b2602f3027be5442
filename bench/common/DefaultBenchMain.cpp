// The main of a benchmark program that compares no two of its benchmarks:
// the project's repetitions, no ratios.
#include "bench/common/BenchMain.h"

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
