#pragma once
// Google Benchmark binaries that hold figures to goals: the usual console table, then one line per
// goal with the figure measured, the goal and MET or MISSED. A figure is the CPU time per iteration
// or one of the run's counters, the median of the repetitions when they are repeated. The binary
// exits non-zero when a goal it measured is missed; a goal whose benchmark was filtered out or
// failed says so.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench_goals {

struct Goal
{
    const char* benchmark;  // the run's full name, as the table prints it
    const char* counter;    // a counter of that run, or nullptr for its CPU time in nanoseconds
    double atMost;          // the figure must not exceed this
    const char* unit;       // printed after figure and goal
    const char* comparison; // what the goal stands for
};

class GoalReporter : public benchmark::ConsoleReporter
{
  public:
    // Colours only on a terminal, as the library's own reporter does.
    GoalReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    // A figure is the median when the runs are repeated, else the run's own.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.run_name.str();
            if (!median && medians.count(name) != 0)
                continue;
            if (median)
                medians.insert(name);
            std::map<std::string, double>& figures = measured[name];
            figures[""] = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [counter, value] : run.counters)
                figures[counter] = value.value;
        }
    }

    // Prints the verdicts; true when no measured goal is missed.
    bool printVerdicts(const std::vector<Goal>& goals) const
    {
        bool allMet = true;
        std::printf("goals:\n");
        for (const Goal& goal : goals) {
            const std::string label =
                std::string(goal.benchmark) + (goal.counter ? std::string(" ") + goal.counter : "");
            const double* figure = find(goal);
            if (figure == nullptr) {
                std::printf("  %-52s not measured       goal %10.2f %-3s (%s)\n", label.c_str(), goal.atMost,
                            goal.unit, goal.comparison);
                continue;
            }
            const bool met = *figure <= goal.atMost;
            allMet = allMet && met;
            std::printf("  %-52s %10.2f %-3s goal %10.2f %-3s %-6s (%s)\n", label.c_str(), *figure, goal.unit,
                        goal.atMost, goal.unit, met ? "MET" : "MISSED", goal.comparison);
        }
        return allMet;
    }

  private:
    const double* find(const Goal& goal) const
    {
        const auto run = measured.find(goal.benchmark);
        if (run == measured.end())
            return nullptr;
        const auto figure = run->second.find(goal.counter ? goal.counter : "");
        return figure == run->second.end() ? nullptr : &figure->second;
    }

    std::map<std::string, std::map<std::string, double>> measured;
    std::set<std::string> medians;
};

// The main of a benchmark binary with goals.
inline int runWithGoals(int argc, char** argv, const std::vector<Goal>& goals)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.printVerdicts(goals) ? 0 : 1;
}

} // namespace bench_goals
