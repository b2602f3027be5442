#pragma once
// The console table of Google Benchmark that also keeps the real time per
// iteration of every repetition of every benchmark, so a benchmark program
// can print, after the table, how its measurements compare with their
// baselines of the same run. A ratio is taken between medians over the
// repetitions: one slow repetition (another process waking up) moves a
// median far less than a mean. With several repetitions the table shows only
// their summary rows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                m_seconds[Key(run)].push_back(run.real_accumulated_time / double(run.iterations));
            if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1 || run.error_occurred)
                shown.push_back(run);
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }

    static void PrintHeader() { std::printf("\nRatios (median real time per iteration over the repetitions):\n"); }
    // "a / b" as a factor beside its goal; nothing when either did not run.
    void Ratio(const std::string& a, const std::string& b, const char* what, const char* goal) const
    {
        if (Have(a, b))
            std::printf("  %-52s %8.2fx   (goal %s)\n", what, Median(a) / Median(b), goal);
    }
    // "a / b" in percent beside its goal.
    void Percent(const std::string& a, const std::string& b, const char* what, const char* goal) const
    {
        if (Have(a, b))
            std::printf("  %-52s %8.3f %%  (goal %s)\n", what, 100.0 * Median(a) / Median(b), goal);
    }

private:
    // A benchmark by its function's name, followed by "/<argument>" for one
    // that runs with arguments ("BM_LineDataStep/100").
    static std::string Key(const Run& run)
    {
        const benchmark::BenchmarkName& name = run.run_name;
        return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
    }
    bool Have(const std::string& a, const std::string& b) const
    {
        return m_seconds.count(a) && m_seconds.count(b) && Median(b) > 0.0;
    }
    double Median(const std::string& name) const
    {
        std::vector<double> values = m_seconds.at(name);
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
        const double upper = values[values.size() / 2];
        if (values.size() % 2)
            return upper;
        const double lower = *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2));
        return (lower + upper) / 2.0;
    }

    // Seconds per iteration of each repetition, by benchmark.
    std::map<std::string, std::vector<double>> m_seconds;
};
