#include "edit/run_generator.h"

#include <algorithm>
#include <charconv>

#include "core/whole_number.h"

namespace fw {

namespace {

constexpr const char* kAddErrorCaption = "Add Error";

bool FitsDigits(std::int64_t nFrame, int nDigits) {
    return nDigits > 0 && std::to_string(nFrame).size() <= static_cast<std::size_t>(nDigits);
}

// Digits 1 to 4 cover at most 9, 99, 999 and 9999 entries; other widths
// leave the count alone.
bool CountFitsDigits(std::int64_t nNumber, int nDigits) {
    std::int64_t nMax = 1;
    if (nDigits < 1 || nDigits > 4) return true;
    for (int i = 0; i < nDigits; ++i) nMax *= 10;
    return nNumber <= nMax - 1;
}

}  // namespace

std::int64_t FrameNumber(const RunSpec& run, std::int64_t k) {
    const std::int64_t nStep = run.Step();
    if (!run.bDecrement) return run.nFirstFrame + k * nStep;
    // Counting down from the frame the ascending run would end on, shifted
    // by the run's position.
    return run.nFirstFrame + (run.Count() - 1) * nStep + (run.nStart - 1) - k * nStep;
}

std::optional<std::string> PadFrameNumber(std::int64_t nFrame, int nDigits) {
    if (!FitsDigits(nFrame, nDigits)) return std::nullopt;
    std::string strText = std::to_string(nFrame);
    return std::string(static_cast<std::size_t>(nDigits) - strText.size(), '0') + strText;
}

std::string MultiplierCellText(const std::string& strMultiplier) {
    return LeadingInt(strMultiplier) == 1 ? std::string() : strMultiplier;
}

RunCheck CheckRun(const RunSpec& run) {
    if (run.strPrefix.empty() || run.strExt.empty()) return RunCheck::MissingPrefixOrExt;
    if (!CountFitsDigits(run.nNumber, run.nDigits)) return RunCheck::DigitsTooFew;
    // The frame numbers are monotonic in k, so the two ends of the run hold
    // the longest texts (a negative one may be the smaller end).
    if (run.Count() > 0 && (!FitsDigits(FrameNumber(run, 0), run.nDigits) ||
                            !FitsDigits(FrameNumber(run, run.Count() - 1), run.nDigits)))
        return RunCheck::DigitsTooFew;
    return RunCheck::Ok;
}

std::optional<RunMessage> CheckMessage(RunCheck check) {
    switch (check) {
        case RunCheck::MissingPrefixOrExt:
            return RunMessage{"You must enter a prefix and an extension.", "Error - Add"};
        case RunCheck::DigitsTooFew:
            return RunMessage{
                "The number of digits does not cover the selected range. Increase it first.",
                kAddErrorCaption};
        case RunCheck::Ok:
            break;
    }
    return std::nullopt;
}

RunMessage InsertLimitMessage(std::int64_t nAdded) {
    return {"Can not add any more entries. Only" + std::to_string(nAdded) + " entry(s) were added",
            kAddErrorCaption};
}

std::vector<Entry> GenerateRun(const RunSpec& run, std::int64_t kFirst, std::int64_t kEnd) {
    std::vector<Entry> rows;
    kFirst = std::max<std::int64_t>(kFirst, 0);
    kEnd = std::min(kEnd, run.Count());
    if (kFirst >= kEnd || CheckRun(run) != RunCheck::Ok) return rows;
    const std::string strM = MultiplierCellText(run.strMultiplier);
    rows.reserve(static_cast<std::size_t>(kEnd - kFirst));
    const std::size_t nDigits = static_cast<std::size_t>(run.nDigits);
    for (std::int64_t k = kFirst; k < kEnd; ++k) {
        // The title is built in place: the prefix, then the frame number
        // right-aligned in its Digits characters (CheckRun made sure it fits).
        char digits[24];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, FrameNumber(run, k));
        const std::size_t nLength = static_cast<std::size_t>(end - digits);
        std::string strTitle;
        strTitle.reserve(run.strPrefix.size() + nDigits);
        strTitle.append(run.strPrefix).append(nDigits - nLength, '0').append(digits, nLength);
        rows.push_back(
            Entry::Make(std::to_string(run.nStart + k), std::move(strTitle), run.strExt, strM));
    }
    return rows;
}

std::vector<Entry> GenerateRun(const RunSpec& run) {
    return GenerateRun(run, 0, run.Count());
}

}  // namespace fw
