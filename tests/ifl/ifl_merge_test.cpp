// Where a merge puts its lines and how many a document can take.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ifl/ifl_merge.h"

namespace fw {
namespace {

// The room is the smaller of the capacity and kMaxRows, less one for the End row and less the
// lines present: capacity 10 with 4 lines leaves 5. A capacity above kMaxRows gains nothing.
TEST(IflMergeTest, RoomLeftInADocument) {
    struct Case {
        int nLines, nCapacity, nRoom;
    };
    const std::vector<Case> cases = {
        {0, kMaxRows, 32765},
        {3, kMaxRows, 32762},
        {32765, kMaxRows, 0},
        {0, 10, 9},
        {4, 10, 5},
        {9, 10, 0},
        {0, kMaxRows + 100, 32765},
        {100, kMaxRows + 100, 32665},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoomForLines(c.nLines, c.nCapacity), c.nRoom)
            << c.nLines << " lines, capacity " << c.nCapacity;
    // Without a capacity, kMaxRows counts: 32765 - 10.
    EXPECT_EQ(RoomForLines(10), 32755);
}

TEST(IflMergeTest, EntryNumbersHeldBetweenTheFirstEntryAndTheEnd) {
    struct Case {
        int nEntry, nLines, nIndex;
    };
    // Entry numbers count from 1 and indexes from 0, and the result stays within 0 to nLines.
    // INT_MIN is listed because taking 1 from it before the check would overflow.
    const std::vector<Case> cases = {
        {1, 3, 0},  {2, 3, 1},       {3, 3, 2},       {4, 3, 3}, {5, 3, 3}, {0, 3, 0},
        {-7, 3, 0}, {INT_MIN, 3, 0}, {INT_MAX, 3, 3}, {1, 0, 0}, {2, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeIndexOf(c.nEntry, c.nLines), c.nIndex)
            << "entry " << c.nEntry << " of " << c.nLines;
}

std::vector<Entry> Lines(const std::vector<std::string>& titles) {
    std::vector<Entry> rows;
    for (const std::string& strTitle : titles) {
        Entry entry;
        entry.cells[COL_TITLE] = strTitle;
        rows.push_back(entry);
    }
    return rows;
}

std::vector<std::string> Titles(const std::vector<Entry>& rows) {
    std::vector<std::string> titles;
    for (const Entry& entry : rows) titles.push_back(entry.cells[COL_TITLE]);
    return titles;
}

TEST(IflMergeTest, MergedLinesGoBeforeTheEntryNamed) {
    using Titles_ = std::vector<std::string>;
    // The underscore keeps the alias from hiding the function Titles, which is called below.
    struct Case {
        int nEntry;
        Titles_ result;
    };
    // Entry 2 is index 1, so x and y land between a and b.
    const std::vector<Case> cases = {
        {1, {"x", "y", "a", "b"}},  {2, {"a", "x", "y", "b"}}, {3, {"a", "b", "x", "y"}},
        {99, {"a", "b", "x", "y"}}, {0, {"x", "y", "a", "b"}},
    };
    for (const Case& c : cases) {
        std::vector<Entry> rows = Lines({"a", "b"});
        MergeLines(rows, c.nEntry, Lines({"x", "y"}));
        EXPECT_EQ(Titles(rows), c.result) << "at entry " << c.nEntry;
    }
    // With no entries, number 1 is both the first place and the end.
    std::vector<Entry> empty;
    MergeLines(empty, 1, Lines({"x"}));
    EXPECT_EQ(Titles(empty), Titles_{"x"});
}

}  // namespace
}  // namespace fw
