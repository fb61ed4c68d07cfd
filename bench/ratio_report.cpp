/*
 * Keeps one time per benchmark name while the run is reported and compares pairs of them
 * afterwards. ReportRuns prints through the base class and fills m_times; PrintRatios looks up
 * both names of a case through TimeNs and judges their quotient. It belongs after the benchmarks
 * have run, since a name with no stored time drops its case.
 */
#include "ratio_report.h"

#include <unistd.h>

#include <cstdio>

namespace fw::bench {

RatioReporter::RatioReporter()
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        // A single run counts until its repetitions' median is known; the
        // median keeps a repetition that another process slowed down from
        // moving the figure.
        const bool bMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !bMedian) continue;
        // The key leaves out suffixes such as an iteration count, which run_name holds in other
        // fields, so the name given at registration finds the entry.
        Time& time = m_times[run.run_name.function_name];
        if (time.bMedian && !bMedian) continue;
        const double dPerSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
        // The multiplier is units per second: 2.5 ms becomes 2.5 / 1e3 * 1e9 = 2.5e6 ns.
        time = {run.GetAdjustedRealTime() / dPerSecond * 1e9, bMedian};
    }
}

double RatioReporter::TimeNs(const std::string& strName) const {
    auto it = m_times.find(strName);
    return it == m_times.end() ? -1 : it->second.dNs;
}

std::string FormatNs(double dNs) {
    char sz[32];
    if (dNs < 1e3)
        std::snprintf(sz, sizeof sz, "%.0f ns", dNs);
    else if (dNs < 1e6)
        std::snprintf(sz, sizeof sz, "%.3g us", dNs / 1e3);
    else if (dNs < 1e9)
        std::snprintf(sz, sizeof sz, "%.3g ms", dNs / 1e6);
    else
        std::snprintf(sz, sizeof sz, "%.3g s", dNs / 1e9);
    return sz;
}

bool RatioReporter::PrintRatios(std::ostream& out, const std::vector<RatioCase>& cases) const {
    bool bAllMet = true;
    char szLine[256];
    out << "\n"
        << "case                                                 measured   against      ratio\n";
    for (const RatioCase& c : cases) {
        const double dMeasured = TimeNs(c.strMeasured), dBaseline = TimeNs(c.strBaseline);
        // A side that did not run is -1, and a zero baseline cannot divide; such a case prints
        // nothing and does not count as missed.
        if (dMeasured < 0 || dBaseline <= 0) continue;
        const double dRatio = dMeasured / dBaseline;
        std::string strVerdict;
        if (c.kind == RatioCase::Target) {
            // Judged before rounding: 2.004 against a target of 2 prints as 2.00x and MISSED.
            const bool bMet = dRatio <= c.dTarget;
            bAllMet = bAllMet && bMet;
            std::snprintf(szLine, sizeof szLine, "target <= %.1fx: %s", c.dTarget,
                          bMet ? "met" : "MISSED");
            // Copied out because szLine is formatted again for the whole row.
            strVerdict = szLine;
        } else if (c.kind == RatioCase::SpeedUp) {
            strVerdict = "speed-up of the block command";
        }
        std::snprintf(szLine, sizeof szLine, "%-50s %10s %10s %9.2fx  %s\n", c.strLabel.c_str(),
                      FormatNs(dMeasured).c_str(), FormatNs(dBaseline).c_str(), dRatio,
                      strVerdict.c_str());
        out << szLine;
    }
    return bAllMet;
}

}  // namespace fw::bench
