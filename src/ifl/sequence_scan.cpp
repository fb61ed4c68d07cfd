/*
 * Groups file names into frame sequences and works out the padding, step and gaps of each.
 * ScanSequences splits every name, gathers the frames that share prefix, suffix and extension, and
 * cuts a group by width when its numbers are not padded alike. Names are moved from the input into
 * the results, so text needed from a name is copied first. Empty files are a later stage:
 * SetAsideEmptyFrames takes their indices after the scan and leaves step and gaps as the scan
 * found them.
 */
#include "ifl/sequence_scan.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace fw {

namespace {

constexpr std::size_t kMaxFrameDigits = 18;  // fits an int64 with room to spare

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Has no overflow check of its own: SplitFrameName lets through at most 18 digits, and an int64
// holds any such number.
std::int64_t NumberOf(std::string_view digits) {
    std::int64_t n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

// One name of the folder that is a frame.
struct FrameRecord {
    std::size_t nGroup = 0;
    std::size_t nName = 0;  // index into the names
    std::int64_t nFrame = 0;
    int nWidth = 0;
    // False for a lone "0", which has no zero in front of another digit.
    bool bLeadingZero = false;
};

// With std::equal_to<> this lets the map be searched by string_view, without a string built for
// the lookup.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The parts every name of a group shares.
struct GroupName {
    std::string strPrefix, strSuffix, strExt;
};

// Builds one sequence from frames of one group, sorted by number; their
// names move into it.
FrameSequence MakeSequence(const GroupName& name, std::span<const FrameRecord> records,
                           std::span<std::string> names, int nPadding, bool bMixed) {
    // The records must not be empty, since the first and last frames are read from their ends.
    FrameSequence seq;
    seq.strPrefix = name.strPrefix;
    seq.strSuffix = name.strSuffix;
    seq.strExt = name.strExt;
    seq.nPadding = nPadding;
    seq.bMixedPadding = bMixed;
    seq.frames.reserve(records.size());
    seq.names.reserve(records.size());
    for (const FrameRecord& r : records) {
        seq.frames.push_back(r.nFrame);
        seq.names.push_back(std::move(names[r.nName]));
    }
    seq.nFirst = seq.frames.front();
    seq.nLast = seq.frames.back();
    std::int64_t nStep = 0;
    // The gcd of the distances from the first frame, starting from 0 because gcd(0, n) is n.
    // Frames 1, 5, 9, 17 give distances 4, 8, 16 and step 4; the gap from 9 to 17 then yields the
    // missing range 13-13.
    for (std::int64_t nFrame : seq.frames) nStep = std::gcd(nStep, nFrame - seq.frames.front());
    // Two frames tell no rhythm: the frames between them are missing.
    seq.nStep = nStep == 0 || seq.frames.size() < 3 ? 1 : nStep;
    for (std::size_t i = 1; i < seq.frames.size(); ++i)
        if (seq.frames[i] - seq.frames[i - 1] > seq.nStep)
            seq.missing.push_back({seq.frames[i - 1] + seq.nStep, seq.frames[i] - seq.nStep});
    return seq;
}

// The padding every frame of a group is written with, or nothing when no
// one padding gives all their names (the padding is mixed).
std::optional<int> CommonPadding(std::span<const FrameRecord> records) {
    int nPadded = 0;       // width of the numbers with zeros in front
    // Above any width a frame can have, so a group where every number has a zero in front passes
    // the last check below.
    int nShortest = 1000;  // shortest number without
    int nLongest = 0;      // longest number without
    for (const FrameRecord& r : records) {
        if (!r.bLeadingZero) {
            nShortest = std::min(nShortest, r.nWidth);
            nLongest = std::max(nLongest, r.nWidth);
        } else if (nPadded == 0) {
            nPadded = r.nWidth;
        } else if (nPadded != r.nWidth) {
            return std::nullopt;
        }
    }
    // No zero in front anywhere: numbers of one width may be padded to it,
    // numbers of several widths are not padded (f.99 is no f.099).
    if (nPadded == 0) return nShortest == nLongest ? nShortest : 1;
    // A number shorter than the padding would have been given zeros: 0099 with 100 is mixed, while
    // 0099 with 1000 and 10000 is padding 4.
    if (nShortest < nPadded) return std::nullopt;
    return nPadded;
}

void AddGroup(std::vector<FrameSequence>& out, std::span<FrameRecord> records,
              std::span<std::string> names) {
    // Always holds a value, as only names that split were recorded. The parts are views into that
    // name, so they are copied into GroupName before MakeSequence moves the string away.
    const std::optional<FrameName> frame = SplitFrameName(names[records.front().nName]);
    const GroupName name{std::string(frame->prefix), std::string(frame->suffix),
                         std::string(frame->ext)};
    if (const std::optional<int> nPadding = CommonPadding(records)) {
        std::sort(records.begin(), records.end(),
                  [](const FrameRecord& a, const FrameRecord& b) { return a.nFrame < b.nFrame; });
        out.push_back(MakeSequence(name, records, names, *nPadding, false));
        return;
    }
    // Mixed: each width is a sequence of its own; nothing is guessed.
    std::sort(records.begin(), records.end(), [](const FrameRecord& a, const FrameRecord& b) {
        // Width comes first so that each width forms one unbroken run, which the loop below cuts
        // off. Numbers 1, 2 and 01 become the sequence 1, 2 and the sequence 01.
        return std::tie(a.nWidth, a.nFrame) < std::tie(b.nWidth, b.nFrame);
    });
    for (auto it = records.begin(); it != records.end();) {
        const auto itEnd = std::find_if(
            it, records.end(), [&](const FrameRecord& r) { return r.nWidth != it->nWidth; });
        out.push_back(MakeSequence(name, {it, itEnd}, names, it->nWidth, true));
        it = itEnd;
    }
}

}  // namespace

// The parts returned are views into strName, which must outlive them. "shot2_v.0010.beauty.exr"
// splits into "shot2_v.", "0010", ".beauty" and "exr": the search runs backwards from the last
// dot, so earlier digits stay in the prefix and digits in the extension don't count.
std::optional<FrameName> SplitFrameName(std::string_view strName) {
    for (char c : strName)
        if (c == '\r' || c == '\n') return std::nullopt;
    const std::size_t nDot = strName.rfind('.');
    if (nDot == std::string_view::npos || nDot + 1 == strName.size()) return std::nullopt;
    const std::string_view stem = strName.substr(0, nDot);
    std::size_t nEnd = stem.size();
    while (nEnd > 0 && !IsDigit(stem[nEnd - 1])) --nEnd;
    if (nEnd == 0) return std::nullopt;
    std::size_t nBegin = nEnd;
    while (nBegin > 0 && IsDigit(stem[nBegin - 1])) --nBegin;
    if (nEnd - nBegin > kMaxFrameDigits) return std::nullopt;
    return FrameName{stem.substr(0, nBegin), stem.substr(nBegin, nEnd - nBegin), stem.substr(nEnd),
                     strName.substr(nDot + 1)};
}

// Both ends of a range lie on the step, so the division is exact: 13-21 at step 4 is 8 / 4 + 1 = 3
// frames.
std::int64_t FrameSequence::MissingCount() const {
    std::int64_t n = 0;
    for (const FrameRange& r : missing) n += (r.nLast - r.nFirst) / nStep + 1;
    return n;
}

std::int64_t FrameSequence::EmptyCount() const {
    std::int64_t n = 0;
    for (const FrameRange& r : empty) n += (r.nLast - r.nFirst) / nStep + 1;
    return n;
}

std::vector<FrameSequence> ScanSequences(std::vector<std::string> names) {
    // One pass: each frame name finds its group by prefix, suffix and
    // extension; the groups are then cut into sequences.
    std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>> groupOf;
    std::vector<FrameRecord> records;
    records.reserve(names.size());
    std::string strKey;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::optional<FrameName> frame = SplitFrameName(names[i]);
        if (!frame) continue;
        // The zero bytes keep the parts apart; without them prefix "a" with suffix "b" would share
        // a key with prefix "ab" and no suffix.
        strKey.assign(frame->prefix).append(1, '\0').append(frame->suffix);
        strKey.append(1, '\0').append(frame->ext);
        auto it = groupOf.find(std::string_view(strKey));
        if (it == groupOf.end()) it = groupOf.emplace(strKey, groupOf.size()).first;
        const int nWidth = static_cast<int>(frame->digits.size());
        records.push_back({it->second, i, NumberOf(frame->digits), nWidth,
                           nWidth > 1 && frame->digits[0] == '0'});
    }
    // The records of each group together, in one counting pass.
    std::vector<std::size_t> groupStart(groupOf.size() + 1, 0);
    // Counts go one slot up so that the running sums become starts: groups of 3, 1 and 2 records
    // give 0, 3, 1, 2 and then 0, 3, 4, 6. The last value is the end of the last group.
    for (const FrameRecord& r : records) ++groupStart[r.nGroup + 1];
    for (std::size_t g = 1; g < groupStart.size(); ++g) groupStart[g] += groupStart[g - 1];
    std::vector<FrameRecord> grouped(records.size());
    // Write positions that move on as records are placed; groupStart itself must stay unchanged
    // for the slices below.
    std::vector<std::size_t> next(groupStart.begin(), groupStart.end() - 1);
    for (const FrameRecord& r : records) grouped[next[r.nGroup]++] = r;
    std::vector<FrameSequence> sequences;
    sequences.reserve(groupOf.size());
    // No slice is empty, because a group is created only together with its first record; AddGroup
    // relies on that.
    for (std::size_t g = 0; g + 1 < groupStart.size(); ++g)
        AddGroup(sequences,
                 std::span<FrameRecord>(grouped).subspan(groupStart[g],
                                                         groupStart[g + 1] - groupStart[g]),
                 names);
    std::sort(sequences.begin(), sequences.end(),
              [](const FrameSequence& a, const FrameSequence& b) {
                  if (a.strPrefix != b.strPrefix) return NaturalLess(a.strPrefix, b.strPrefix);
                  if (a.strExt != b.strExt) return NaturalLess(a.strExt, b.strExt);
                  if (a.strSuffix != b.strSuffix) return NaturalLess(a.strSuffix, b.strSuffix);
                  // Reached only by sequences cut from one group of mixed padding.
                  return a.nPadding < b.nPadding;
              });
    return sequences;
}

// Compares names byte for byte, case included. A name that SetAsideEmptyFrames took out is no
// longer found.
const FrameSequence* FindSequenceOf(std::span<const FrameSequence> sequences,
                                    std::string_view strName) {
    for (const FrameSequence& seq : sequences)
        if (std::find(seq.names.begin(), seq.names.end(), strName) != seq.names.end()) return &seq;
    return nullptr;
}

FrameSequence* FindSequenceOf(std::vector<FrameSequence>& sequences, std::string_view strName) {
    const FrameSequence* pFound =
        FindSequenceOf(std::span<const FrameSequence>(sequences), strName);
    // Turns the const result into an index, so that a mutable pointer comes from the caller's own
    // vector without a cast. It holds only until the vector reallocates or is reordered.
    return pFound ? &sequences[static_cast<std::size_t>(pFound - sequences.data())] : nullptr;
}

// Compacts frames and names in place, in one pass beside emptyNames. The indices count positions
// before the call and must ascend without repeats, since one that is passed over blocks those
// after it. Frames 1 to 5 with indices 1 and 2 leave 1, 4, 5 and the empty run 2-3.
void SetAsideEmptyFrames(FrameSequence& seq, std::span<const std::size_t> emptyNames) {
    std::size_t nKept = 0;
    auto itEmpty = emptyNames.begin();
    for (std::size_t i = 0; i < seq.names.size(); ++i) {
        if (itEmpty != emptyNames.end() && *itEmpty == i) {
            ++itEmpty;
            const std::int64_t nFrame = seq.frames[i];
            // The run goes on only when the frame a step before is empty too,
            // not missing.
            if (!seq.empty.empty() && seq.empty.back().nLast + seq.nStep == nFrame)
                seq.empty.back().nLast = nFrame;
            else
                seq.empty.push_back({nFrame, nFrame});
            continue;
        }
        // Until the first empty frame both indices are equal, and a string must not be moved onto
        // itself.
        if (nKept != i) {
            seq.frames[nKept] = seq.frames[i];
            seq.names[nKept] = std::move(seq.names[i]);
        }
        ++nKept;
    }
    seq.frames.resize(nKept);
    seq.names.resize(nKept);
}

std::string FormatFrameRanges(std::span<const FrameRange> ranges, std::size_t nMaxRanges) {
    std::string strText;
    const std::size_t nShown =
        nMaxRanges == 0 ? ranges.size() : std::min(ranges.size(), nMaxRanges);
    for (std::size_t i = 0; i < nShown; ++i) {
        if (i > 0) strText += ", ";
        strText += std::to_string(ranges[i].nFirst);
        if (ranges[i].nLast != ranges[i].nFirst) strText += '-' + std::to_string(ranges[i].nLast);
    }
    // Counts the ranges left out, not their frames.
    if (nShown < ranges.size())
        strText += " and " + std::to_string(ranges.size() - nShown) + " more";
    return strText;
}

bool NaturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t iEnd = i, jEnd = j;
            while (iEnd < a.size() && IsDigit(a[iEnd])) ++iEnd;
            while (jEnd < b.size() && IsDigit(b[jEnd])) ++jEnd;
            std::string_view x = a.substr(i, iEnd - i), y = b.substr(j, jEnd - j);
            // A run of zeros only gives npos, which min cuts to the whole length; the run becomes
            // empty and sorts before every other number.
            x.remove_prefix(std::min(x.find_first_not_of('0'), x.size()));
            y.remove_prefix(std::min(y.find_first_not_of('0'), y.size()));
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare as text. Nothing is converted, so runs of any length are fine.
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
            i = iEnd;
            j = jEnd;
            continue;
        }
        const char ca = LowerAscii(a[i]), cb = LowerAscii(b[j]);
        // Compared unsigned, so that bytes above 127 sort after ASCII whether or not char is
        // signed.
        if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
        ++i;
        ++j;
    }
    // At least one name is used up here, and the one with nothing left goes first: "shot" before
    // "shot2".
    if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
    // Separates names equal so far, such as "f01" and "f1" or "A" and "a", so that only identical
    // names tie and the sort has one fixed order.
    return a < b;
}

}  // namespace fw
