#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace Orv::Bench {

// A console reporter that also keeps the processor time per iteration of every run (the mean when
// runs are repeated), so a benchmark program can print ratios against its reference afterwards.
// Processor time, because other work on the machine stretches wall time and not this.
class CpuTimeCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") {
                continue;
            }
            times[run.run_name.function_name] =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;  // seconds
};

}  // namespace Orv::Bench
