/*
 * Cuts a file name around its frame placeholder into prefix, padding and tail, and writes a
 * sequence back out in the notations other programs read. Parsing tries PlaceholderAt along the
 * name and keeps the last hit. Matching compares those parts with sequences that are already
 * grouped, and looks at the digits of the names unless any padding is allowed. Formatting goes the
 * other way, from a FrameSequence to text. No state is kept between calls.
 */
#include "ifl/frame_pattern.h"

#include <algorithm>

namespace fw {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number with more digits than the padding is left whole: at padding 4, 7 becomes 0007 and 12345
// stays 12345.
std::string Padded(std::int64_t nFrame, int nPadding) {
    std::string s = std::to_string(nFrame);
    if (s.size() < static_cast<std::size_t>(nPadding))
        s.insert(0, static_cast<std::size_t>(nPadding) - s.size(), '0');
    return s;
}

// A placeholder found in a name: where it is and what it says.
struct Placeholder {
    std::size_t nBegin = 0, nEnd = 0;
    int nPadding = 1;
    bool bAnyPadding = false;
    std::optional<FrameRange> range;
};

std::size_t DigitsAt(std::string_view s, std::size_t i) {
    std::size_t n = i;
    while (n < s.size() && IsDigit(s[n])) ++n;
    return n - i;
}

int WidthOf(std::string_view digits) {
    return static_cast<int>(std::min<std::size_t>(digits.size(), 18));
}

// No overflow check: callers pass at most 18 digits, and 18 nines still fit in 64 bits.
std::int64_t NumberOf(std::string_view digits) {
    std::int64_t n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

// The placeholder that begins at i, if one does.
std::optional<Placeholder> PlaceholderAt(std::string_view s, std::size_t i) {
    Placeholder p;
    p.nBegin = i;
    const char c = s[i];
    if (c == '#' || c == '@') {
        std::size_t n = i;
        while (n < s.size() && s[n] == c) ++n;
        p.nEnd = n;
        p.nPadding = static_cast<int>(std::min<std::size_t>(n - i, 18));
        p.bAnyPadding = n - i == 1;
        return p;
    }
    if (c == '%') {
        std::size_t n = i + 1;
        if (n < s.size() && s[n] == 'd') {
            p.nEnd = n + 1;
            return p;
        }
        if (n < s.size() && s[n] == '0') {
            // The leading 0 is not part of the width: %04d has one digit here and width 4, %010d
            // has two and width 10. %0d has no width left and is refused.
            const std::size_t nDigits = DigitsAt(s, n + 1);
            if (nDigits == 0 || nDigits > 2 || n + 1 + nDigits >= s.size() ||
                s[n + 1 + nDigits] != 'd')
                return std::nullopt;
            p.nPadding = static_cast<int>(NumberOf(s.substr(n + 1, nDigits)));
            if (p.nPadding < 1 || p.nPadding > 18) return std::nullopt;
            p.nEnd = n + 2 + nDigits;
            return p;
        }
        return std::nullopt;
    }
    if (c == '$' && i + 1 < s.size() && s[i + 1] == 'F') {
        // Two digits at most, so $F123 is no placeholder, while $F alone leaves padding 1. $F0
        // passes this test and is refused by the range check below.
        const std::size_t nDigits = DigitsAt(s, i + 2);
        if (nDigits > 2) return std::nullopt;
        p.nPadding = nDigits == 0 ? 1 : static_cast<int>(NumberOf(s.substr(i + 2, nDigits)));
        if (p.nPadding < 1 || p.nPadding > 18) return std::nullopt;
        p.nEnd = i + 2 + nDigits;
        return p;
    }
    if (c == '[') {
        const std::size_t nFirst = DigitsAt(s, i + 1);
        if (nFirst == 0 || nFirst > 18) return std::nullopt;
        const std::string_view first = s.substr(i + 1, nFirst);
        // [A] has no second number, so last stays equal to first: [0007] gives padding 4 and the
        // range 7 to 7.
        std::string_view last = first;
        std::size_t n = i + 1 + nFirst;
        if (n < s.size() && s[n] == '-') {
            const std::size_t nLast = DigitsAt(s, n + 1);
            if (nLast == 0 || nLast > 18) return std::nullopt;
            last = s.substr(n + 1, nLast);
            n += 1 + nLast;
        }
        if (n >= s.size() || s[n] != ']') return std::nullopt;
        p.nEnd = n + 1;
        // As RangePatternOf writes it: both ends padded alike, so a zero in
        // front or two ends of one width give the padding.
        if (first[0] == '0' || first.size() == last.size()) p.nPadding = WidthOf(first);
        p.range = FrameRange{NumberOf(first), NumberOf(last)};
        if (p.range->nLast < p.range->nFirst) return std::nullopt;
        return p;
    }
    return std::nullopt;
}

// Glob's special characters in a name are matched as themselves.
std::string GlobLiteral(std::string_view s) {
    // Each special character becomes a set of one: a[1] turns into a[[]1[]].
    std::string out;
    for (char c : s) {
        if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\')
            out.append(1, '[').append(1, c).append(1, ']');
        else
            out += c;
    }
    return out;
}

std::string TailOf(const FrameSequence& seq) {
    return seq.strSuffix + '.' + seq.strExt;
}

}  // namespace

std::optional<FramePattern> ParseFramePattern(std::string_view strFileName) {
    std::optional<Placeholder> found;
    for (std::size_t i = 0; i < strFileName.size();) {
        if (std::optional<Placeholder> p = PlaceholderAt(strFileName, i)) {
            // Jumping past the placeholder keeps its inside from being read again: from the second
            // # of ####, a shorter run would replace the full one.
            i = p->nEnd;
            // A later hit replaces an earlier one: in v#_[001-010].exr the bracket counts and v#_
            // is the prefix.
            found = p;
        } else {
            ++i;
        }
    }
    if (!found) return std::nullopt;
    FramePattern pattern;
    pattern.strPrefix = std::string(strFileName.substr(0, found->nBegin));
    pattern.strTail = std::string(strFileName.substr(found->nEnd));
    pattern.nPadding = found->nPadding;
    pattern.bAnyPadding = found->bAnyPadding;
    pattern.range = found->range;
    return pattern;
}

// The frames of a range pattern are not compared here: [0001-0240] also matches a sequence that
// reaches 300, so a caller that cares must look at pattern.range itself.
bool PatternMatches(const FramePattern& pattern, const FrameSequence& seq) {
    if (seq.strPrefix != pattern.strPrefix || TailOf(seq) != pattern.strTail) return false;
    if (pattern.bAnyPadding) return true;
    for (const std::string& strName : seq.names) {
        const std::optional<FrameName> name = SplitFrameName(strName);
        // With padding 4, 0012 and 12345 pass, 012 is too short here and 00012 fails the next
        // test. %d has padding 1, so it matches 7 and 12 but not 0007.
        if (!name || name->digits.size() < static_cast<std::size_t>(pattern.nPadding)) return false;
        // Wider than the padding: written in full, so no zero in front.
        if (name->digits.size() > static_cast<std::size_t>(pattern.nPadding) &&
            name->digits[0] == '0')
            return false;
    }
    return true;
}

std::vector<const FrameSequence*> SequencesOfPattern(std::span<const FrameSequence> sequences,
                                                     const FramePattern& pattern) {
    // The pointers lead into the caller's sequences, which must stay in place for as long as the
    // result is used.
    std::vector<const FrameSequence*> found;
    for (const FrameSequence& seq : sequences)
        if (PatternMatches(pattern, seq)) found.push_back(&seq);
    return found;
}

std::optional<PatternNotation> PatternNotationNamed(std::string_view strName) {
    struct Named {
        std::string_view strName;
        PatternNotation notation;
    };
    static constexpr Named kNames[] = {
        {"hash", PatternNotation::kHash},     {"range", PatternNotation::kRange},
        {"printf", PatternNotation::kPrintf}, {"houdini", PatternNotation::kHoudini},
        {"nuke", PatternNotation::kNuke},     {"rv", PatternNotation::kRv},
        {"glob", PatternNotation::kGlob},
    };
    for (const Named& named : kNames)
        if (named.strName == strName) return named.notation;
    return std::nullopt;
}

std::string FormatPattern(const FrameSequence& seq, PatternNotation notation) {
    const std::string strPad = std::to_string(seq.nPadding);
    const std::string strPrintf = seq.nPadding > 1 ? "%0" + strPad + "d" : "%d";
    const std::string strSpan =
        std::to_string(seq.First()) +
        (seq.Last() != seq.First() ? '-' + std::to_string(seq.Last()) : std::string());
    switch (notation) {
        case PatternNotation::kHash:
            return PatternOf(seq);
        case PatternNotation::kRange:
            return RangePatternOf(seq);
        case PatternNotation::kPrintf:
            return seq.strPrefix + strPrintf + TailOf(seq);
        case PatternNotation::kHoudini:
            return seq.strPrefix + "$F" + (seq.nPadding > 1 ? strPad : "") + TailOf(seq);
        case PatternNotation::kNuke:
            return seq.strPrefix + strPrintf + TailOf(seq) + ' ' + strSpan;
        case PatternNotation::kRv:
            // Any padding but 4 is spelled with one @ a digit: walk.1-24@@.tga at padding 2.
            return seq.strPrefix + strSpan +
                   (seq.nPadding == 4 ? std::string("#")
                                      : std::string(static_cast<std::size_t>(seq.nPadding), '@')) +
                   TailOf(seq);
        case PatternNotation::kGlob: {
            std::string strDigits;
            for (int i = 0; i < seq.nPadding; ++i) strDigits += "[0-9]";
            // The digit sets match exactly nPadding digits. At padding 4, a sequence that runs on
            // to 10000 needs the * so that the fifth digit is matched too.
            const bool bWider =
                std::any_of(seq.names.begin(), seq.names.end(), [&](const std::string& strName) {
                    return SplitFrameName(strName)->digits.size() >
                           static_cast<std::size_t>(seq.nPadding);
                });
            return GlobLiteral(seq.strPrefix) + strDigits + (bWider ? "*" : "") +
                   GlobLiteral(TailOf(seq));
        }
    }
    return PatternOf(seq);
}

std::string PatternOf(const FrameSequence& seq) {
    return seq.strPrefix + std::string(static_cast<std::size_t>(seq.nPadding), '#') + TailOf(seq);
}

std::string RangePatternOf(const FrameSequence& seq) {
    // Both ends get the same padding, which is what PlaceholderAt takes the width from when it
    // reads such a name back.
    std::string strRange = Padded(seq.First(), seq.nPadding);
    if (seq.Last() != seq.First()) strRange += '-' + Padded(seq.Last(), seq.nPadding);
    return seq.strPrefix + '[' + strRange + ']' + TailOf(seq);
}

}  // namespace fw
