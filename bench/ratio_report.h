#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace fw::bench {

// Two benchmarks of one run compared: the command against its baseline
// (a target bounds command / baseline), or a naive algorithm against the
// command (a speed-up, naive / command, with no target).
struct RatioCase {
    enum Kind { Target, SpeedUp, Info };
    Kind kind = Target;
    std::string strLabel;
    std::string strMeasured;  // the command, or the naive algorithm
    std::string strBaseline;  // the baseline, or the command
    double dTarget = 0;       // Target only
};

// The console report, which also keeps every case's real time per
// iteration (the mean over its iterations; the median of the repetitions
// when there are several), so that the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    RatioReporter();
    void ReportRuns(const std::vector<Run>& runs) override;

    // Time per iteration in nanoseconds; negative for a case that did not
    // run (filtered out or failed).
    double TimeNs(const std::string& strName) const;
    // Prints one line per case; returns false when a target was missed.
    bool PrintRatios(std::ostream& out, const std::vector<RatioCase>& cases) const;

private:
    struct Time {
        double dNs = 0;
        bool bMedian = false;
    };
    std::map<std::string, Time> m_times;
};

// A duration for people: "812 ns", "4.31 us", "12.7 ms", "1.52 s".
std::string FormatNs(double dNs);

}  // namespace fw::bench
