#pragma once
// The console table of Google Benchmark that also keeps the mean real time
// per iteration of every benchmark, so a benchmark program can print, after
// the table, how its measurements compare with their baselines of the same
// run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <unistd.h>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                m_seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }

    static void PrintHeader() { std::printf("\nRatios (mean real time per iteration):\n"); }
    // "a / b" as a factor; nothing when either did not run.
    void Ratio(const std::string& a, const std::string& b, const char* what, const char* expected) const
    {
        if (Have(a, b))
            std::printf("  %-44s %8.2fx   (expected %s)\n", what, m_seconds.at(a) / m_seconds.at(b), expected);
    }
    // "a / b" in percent.
    void Percent(const std::string& a, const std::string& b, const char* what, const char* expected) const
    {
        if (Have(a, b))
            std::printf("  %-44s %8.3f %%  (expected %s)\n", what, 100.0 * m_seconds.at(a) / m_seconds.at(b),
                        expected);
    }

private:
    bool Have(const std::string& a, const std::string& b) const
    {
        return m_seconds.count(a) && m_seconds.count(b) && m_seconds.at(b) > 0.0;
    }

    std::map<std::string, double> m_seconds;
};
