// The playing order of a document: which entry and image each frame shows,
// the holds, the image paths and the length at a rate.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/entry_table.h"
#include "ifl/play_sequence.h"

namespace fw {
namespace {

// A table of the given rows followed by the End row.
void Load(EntryTable& table, std::vector<Entry> rows) {
    // The End row is appended only after this loop, so SetNumbered is called on the given rows
    // alone.
    for (Entry& e : rows) e.SetNumbered();
    rows.push_back(Entry::Make("End >"));
    table.ReplaceAll(std::move(rows));
}

TEST(PlaySequenceTest, FramesFollowHoldsAndSkipCommentsAndTheEndRow) {
    EntryTable table;
    // Entries count from 1 and comments take a number too, so b is entry 3 and d is entry 6. The
    // holds are 1 for an empty multiplier, 3 for b, 1 for c because "x" is no number, and 2 for d:
    // seven frames in all.
    Load(table, {Entry::Make("", "a", "tga"), Entry::Make("", "; title card", ""),
                 Entry::Make("", "b", "tga", "3"), Entry::Make("", "c", "png", "x"),
                 Entry::Make("", ";", ""), Entry::Make("", "d", "bmp", "2")});
    const PlaySequence seq(table, "/lists");

    struct Shown {
        int nEntry;
        const char* pszPath;
    };
    const std::vector<Shown> expected = {
        {1, "/lists/a.tga"}, {3, "/lists/b.tga"}, {3, "/lists/b.tga"}, {3, "/lists/b.tga"},
        {4, "/lists/c.png"}, {6, "/lists/d.bmp"}, {6, "/lists/d.bmp"}};
    ASSERT_EQ(seq.GetFrameCount(), static_cast<std::int64_t>(expected.size()));
    for (size_t f = 0; f < expected.size(); ++f) {
        const int nItem = seq.ItemAtFrame(static_cast<std::int64_t>(f));
        // A frame outside the sequence gives -1, which must not reach Item() as an index, so the
        // test stops here.
        ASSERT_GE(nItem, 0) << "frame " << f;
        EXPECT_EQ(seq.Item(nItem).nEntry, expected[f].nEntry) << "frame " << f;
        EXPECT_EQ(seq.Item(nItem).strPath, expected[f].pszPath) << "frame " << f;
    }
    EXPECT_EQ(seq.ItemAtFrame(-1), -1);
    // Frames run from 0 to 6, so the count itself is the first frame past the end.
    EXPECT_EQ(seq.ItemAtFrame(seq.GetFrameCount()), -1);
    EXPECT_EQ(seq.GetItemCount(), 4);
    // Items count from 0 and leave comments out: d is item 3, and starts after 1 + 3 + 1 frames.
    EXPECT_EQ(seq.FirstFrameOf(3), 5);
    EXPECT_EQ(seq.Item(2).strName, "c.png");
}

TEST(PlaySequenceTest, EmptyDocumentPlaysNothing) {
    EntryTable table;
    Load(table, {Entry::Make("", "; only a comment", "")});
    const PlaySequence seq(table, "");
    EXPECT_EQ(seq.GetItemCount(), 0);
    EXPECT_EQ(seq.GetFrameCount(), 0);
    EXPECT_EQ(seq.ItemAtFrame(0), -1);
    EXPECT_EQ(seq.LengthSeconds(30), 0.0);

    EntryTable none;  // not even an End row
    // A table with no rows at all must not be taken to have a last row that can be left out.
    EXPECT_EQ(PlaySequence(none, "").GetFrameCount(), 0);
}

TEST(PlaySequenceTest, NameWithoutExtWritesTitleAlone) {
    EntryTable table;
    // Such a line keeps no multiplier in the file: it plays once, whatever
    // its M cell holds.
    Load(table, {Entry::Make("", "frames.v2/shot", "", "5"), Entry::Make("", "a", "tga", "2")});
    const PlaySequence seq(table, "/d");
    // The dot in the folder name is not taken for an extension, and no dot is added after the
    // title.
    EXPECT_EQ(seq.Item(0).strPath, "/d/frames.v2/shot");
    EXPECT_EQ(seq.Item(0).nHold, 1);
    EXPECT_EQ(seq.Item(1).strPath, "/d/a.tga");
    EXPECT_EQ(seq.GetFrameCount(), 3);
}

TEST(PlaySequenceTest, LengthAtRates) {
    EntryTable table;
    std::vector<Entry> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back(Entry::Make("", "f" + std::to_string(i), "tga", "3"));
    rows.push_back(Entry::Make("", "; end of shot", ""));
    rows.push_back(Entry::Make("", "last", "tga"));
    Load(table, std::move(rows));
    const PlaySequence seq(table, "");
    // Forty entries held for 3 frames give 120, "last" adds one, and the comment adds none.
    ASSERT_EQ(seq.GetFrameCount(), 121);
    EXPECT_DOUBLE_EQ(seq.LengthSeconds(24), 121.0 / 24.0);
    EXPECT_DOUBLE_EQ(seq.LengthSeconds(30), 121.0 / 30.0);
    EXPECT_DOUBLE_EQ(seq.LengthSeconds(60), 121.0 / 60.0);
}

// The largest document, with holds whose total passes any int.
TEST(PlaySequenceTest, FullTableWithHugeHolds) {
    EntryTable table;
    // One row is left free for the End row that Load appends.
    std::vector<Entry> rows(kMaxRows - 1);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = Entry::Make("", "f" + std::to_string(i), "tga", i % 2 ? "2147483647" : "");
    Load(table, std::move(rows));
    const PlaySequence seq(table, "");
    // Held as 64 bits so that the products and sums below do not overflow an int.
    const std::int64_t nHuge = std::numeric_limits<int>::max();
    const std::int64_t nOdd = (kMaxRows - 1) / 2;  // entries 2, 4, ... hold nHuge
    ASSERT_EQ(seq.GetFrameCount(), (kMaxRows - 1 - nOdd) + nOdd * nHuge);
    EXPECT_EQ(seq.Item(seq.ItemAtFrame(seq.GetFrameCount() - 1)).nEntry, kMaxRows - 1);
    // Entry 1 takes frame 0 and entry 2 takes frames 1 to nHuge, so entry 3 starts at 1 + nHuge.
    // Both sides of that boundary are checked.
    EXPECT_EQ(seq.Item(seq.ItemAtFrame(1 + nHuge)).nEntry, 3);
    EXPECT_EQ(seq.Item(seq.ItemAtFrame(nHuge)).nEntry, 2);
}

}  // namespace
}  // namespace fw
