#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/entry.h"

namespace fw {

// One run of numbered file names, as Add and Replace generate it. The values
// are the form's, taken as typed; every computation runs in 64 bits, so no
// combination of 32-bit inputs overflows.
struct RunRequest {
    std::string strPrefix;
    std::string strExt;
    int nDigits = 4;
    std::string strMultiplier;  // as typed; see MultiplierCellText
    int nFirstFrame = 0;
    int nNumber = 0;
    int nEveryNth = 1;  // a value below 1 counts as 1
    bool bDecrement = false;
    int nStart = 1;  // entry number of the run's first entry

    std::int64_t Step() const { return nEveryNth < 1 ? 1 : nEveryNth; }
    // How many entries the run holds (a Number below 1 holds none).
    std::int64_t Count() const { return nNumber < 1 ? 0 : nNumber; }
};

enum class RunCheck { Ok, MissingPrefixOrExt, DigitsTooFew };

// A message box the run's checks or its insertion can show.
struct RunMessage {
    std::string strText;
    std::string strCaption;
};

// The frame number of the run's k-th entry (k from 0).
std::int64_t FrameNumber(const RunRequest& run, std::int64_t k);
// The decimal text of nFrame right-aligned in exactly nDigits characters,
// the rest '0'; nothing when the text is longer than the field.
std::optional<std::string> PadFrameNumber(std::int64_t nFrame, int nDigits);
// The text of the run's M cells: empty when the multiplier reads as 1 (an
// empty cell means 1), the typed text otherwise.
std::string MultiplierCellText(const std::string& strMultiplier);

// Checks a run before anything changes: prefix and extension first, then the
// digit count. Digits 1 to 4 must cover Number, and every frame number of
// the run must fit in Digits characters, so Digits 0 refuses any run that
// holds an entry.
RunCheck CheckRun(const RunRequest& run);
// The message for a failed check (nothing for Ok).
std::optional<RunMessage> CheckMessage(RunCheck check);
// The message shown when the table took only nAdded entries of the run.
RunMessage InsertLimitMessage(std::int64_t nAdded);

// Makes the entries of a run that CheckRun accepts, one at a time, each a
// copy of one prepared row with its frame number written in: entry k of the
// run (from 0) as GenerateRun gives it.
class RunEntries {
public:
    explicit RunEntries(const RunRequest& run);
    Entry operator()(std::int64_t k) const;
    // The entry of any frame number that fits the run's Digits.
    Entry OfFrame(std::int64_t nFrame) const;

private:
    const RunRequest& m_run;
    Entry m_model;
    std::size_t m_nFieldEnd;
};

// The entries k = kFirst .. kEnd - 1 of the run (kEnd limited to Count()):
// File Title prefix and padded frame number, Ext, M cell, numbered (inserted
// at Start, entry k reads Start + k). Empty when CheckRun refuses the run.
std::vector<Entry> GenerateRun(const RunRequest& run, std::int64_t kFirst, std::int64_t kEnd);
// The whole run.
std::vector<Entry> GenerateRun(const RunRequest& run);

}  // namespace fw
