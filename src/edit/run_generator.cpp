#include "edit/run_generator.h"

#include <algorithm>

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

// Writes a frame number's digits so that they end at nFieldEnd of the File
// Title, over the zeros the row holds there.
void WriteFrame(Entry& e, std::size_t nFieldEnd, std::int64_t nFrame) {
    if (nFrame < 0) {
        const DecimalText text(nFrame);
        e.OverwriteCell(COL_TITLE, nFieldEnd - text.nLength, text.View());
        return;
    }
    char szDigits[20];
    std::size_t n = sizeof szDigits;
    do {
        szDigits[--n] = static_cast<char>('0' + nFrame % 10);
        nFrame /= 10;
    } while (nFrame > 0);
    e.OverwriteCell(COL_TITLE, nFieldEnd - (sizeof szDigits - n),
                    std::string_view(szDigits + n, sizeof szDigits - n));
}

}  // namespace

std::int64_t FrameNumber(const RunRequest& run, std::int64_t k) {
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

RunCheck CheckRun(const RunRequest& run) {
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

// Every row starts as a copy of one made up front (the prefix and Digits
// zeros, Ext, M, numbered); then the frame number goes right-aligned into
// its field (CheckRun made sure it fits): no allocation per row, and no cell
// laid out twice.
RunEntries::RunEntries(const RunRequest& run)
    : m_run(run),
      m_model(Entry::MakeNumbered(
          run.strPrefix + std::string(static_cast<std::size_t>(run.nDigits), '0'), run.strExt,
          MultiplierCellText(run.strMultiplier))),
      m_nFieldEnd(run.strPrefix.size() + static_cast<std::size_t>(run.nDigits)) {}

Entry RunEntries::operator()(std::int64_t k) const {
    return OfFrame(FrameNumber(m_run, k));
}

Entry RunEntries::OfFrame(std::int64_t nFrame) const {
    Entry e = m_model;
    WriteFrame(e, m_nFieldEnd, nFrame);
    return e;
}

std::vector<Entry> GenerateRun(const RunRequest& run, std::int64_t kFirst, std::int64_t kEnd) {
    std::vector<Entry> rows;
    kFirst = std::max<std::int64_t>(kFirst, 0);
    kEnd = std::min(kEnd, run.Count());
    if (kFirst >= kEnd || CheckRun(run) != RunCheck::Ok) return rows;
    rows.reserve(static_cast<std::size_t>(kEnd - kFirst));
    const RunEntries entries(run);
    for (std::int64_t k = kFirst; k < kEnd; ++k) rows.push_back(entries(k));
    return rows;
}

std::vector<Entry> GenerateRun(const RunRequest& run) {
    return GenerateRun(run, 0, run.Count());
}

}  // namespace fw
