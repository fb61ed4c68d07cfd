/*
 * Checks how a run of numbered frames is added to the table or written over entries already in it.
 * Most tests drive the dialog: they fill the table, type the form's fields, queue the answers to
 * the messages they expect, click Add or Replace, and then read back the table, the selection and
 * the modified flag. A message has to be queued before the click that shows it. The last two tests
 * call the run generator's functions directly, without a dialog.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "edit/run_generator.h"
#include "support/editor_fixture.h"
#include "support/notification_log.h"

namespace fw::test {
namespace {

const char* const kPrefixMessage = "You must enter a prefix and an extension.";
const char* const kDigitsMessage =
    "The number of digits does not cover the selected range. Increase it first.";
const char* const kReplaceQuestion = "Replace selected entries? No undo.";

using Fields = std::vector<std::pair<int, std::string>>;

class AddReplace : public EditorFixture {
protected:
    // The fields most cases share: prefix walk, extension tga, Digits 3.
    void TypeRun(const Fields& fields) {
        Type(IDC_PREFIX, "walk");
        Type(IDC_EXT, "tga");
        Type(IDC_DIGITS, "3");
        // The case's own fields are typed last, so they win over the shared ones; a case may give
        // its own Prefix or Digits.
        for (const auto& [nId, strText] : fields) Type(nId, strText);
    }
    void Decrement(bool bOn) {
        // A click toggles the box, so it is clicked only when its state differs from the one
        // wanted.
        if (Checked(IDC_DECREMENT) != bOn) Click(IDC_DECREMENT);
    }
    std::vector<std::string> Numbers() const { return Column(COL_NUMBER); }
    std::vector<std::string> Titles() const { return Column(COL_TITLE); }
    std::vector<std::string> Counting(int nFrom, int nTo) const {
        std::vector<std::string> v;
        for (int i = nFrom; i <= nTo; ++i) v.push_back(std::to_string(i));
        return v;
    }
    // The End row must be the last one, with its other cells empty, and the entries above it must
    // read 1, 2, 3 and so on. Column leaves the End row out, so its index, nLast, is also the
    // number of entries. A wait depth of 0 means that no wait cursor was left on.
    void ExpectEndRowLast() {
        const int nLast = Rows() - 1;
        EXPECT_EQ(dlg.Document().Table().GetCell(nLast, COL_NUMBER), "End >");
        for (int c : {COL_TITLE, COL_EXT, COL_MULTIPLIER})
            EXPECT_EQ(dlg.Document().Table().GetCell(nLast, c), "") << "End row column " << c;
        EXPECT_EQ(Numbers(), Counting(1, nLast));
        EXPECT_EQ(platform.m_nWaitDepth, 0);
    }
};

// One Add: the titles in the table before it, the fields typed over the shared ones, and the
// titles expected after it. An empty "before" leaves the table as the reset made it.
struct AddCase {
    const char* pszName;
    std::vector<std::string> before;
    Fields fields;
    bool bDecrement;
    std::vector<std::string> after;
};

TEST_F(AddReplace, AddInsertsTheRunAtStart) {
    // With Decrement the frames count down to 1st Frame + Start - 1. At Start 5 with three entries
    // the lowest frame is 0 + 4, so the run reads 6, 5, 4; at Start 1 nothing is added and it
    // reads 2, 1, 0.
    const AddCase cases[] = {
        {"into an empty table", {}, {{IDC_NUMBER, "3"}}, false, {"walk000", "walk001", "walk002"}},
        {"decrement from Start 1 reverses",
         {},
         {{IDC_NUMBER, "3"}},
         true,
         {"walk002", "walk001", "walk000"}},
        {"decrement at Start 5 adds Start - 1",
         {"e1", "e2", "e3", "e4", "e5", "e6"},
         {{IDC_START, "5"}, {IDC_NUMBER, "3"}},
         true,
         {"e1", "e2", "e3", "e4", "walk006", "walk005", "walk004", "e5", "e6"}},
        {"Start at the End row appends",
         {"e1", "e2"},
         {{IDC_START, "3"}, {IDC_NUMBER, "2"}},
         false,
         {"e1", "e2", "walk000", "walk001"}},
        {"Start past the End row appends",
         {"e1"},
         {{IDC_START, "99"}, {IDC_NUMBER, "1"}},
         false,
         {"e1", "walk000"}},
        {"Start 0 inserts at entry 1",
         {"e1"},
         {{IDC_START, "0"}, {IDC_NUMBER, "1"}},
         false,
         {"walk000", "e1"}},
        {"Every Nth steps the frames",
         {},
         {{IDC_NUMBER, "3"}, {IDC_EVERY_NTH, "5"}},
         false,
         {"walk000", "walk005", "walk010"}},
        {"Every Nth 0 steps by 1",
         {},
         {{IDC_NUMBER, "3"}, {IDC_EVERY_NTH, "0"}},
         false,
         {"walk000", "walk001", "walk002"}},
        {"1st Frame and Digits 1 with Number below 10",
         {},
         {{IDC_DIGITS, "1"}, {IDC_FIRST_FRAME, "5"}, {IDC_NUMBER, "3"}},
         false,
         {"walk5", "walk6", "walk7"}},
        {"a prefix with a path",
         {},
         {{IDC_PREFIX, "art/run_"}, {IDC_NUMBER, "1"}},
         false,
         {"art/run_000"}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        dlg.ResetDocument();
        if (!c.before.empty()) Fill(c.before);
        TypeRun(c.fields);
        Decrement(c.bDecrement);
        Click(IDC_EDIT_ADD);
        EXPECT_EQ(Titles(), c.after);
        for (int i = 0; i + 1 < Rows(); ++i) {
            // The entries filled in beforehand have titles that begin with "e", and the generated
            // ones do not, so only the new rows are held to the form's Ext and Multiplier.
            if (Titles()[i][0] != 'e') {
                EXPECT_EQ(dlg.Document().Table().GetCell(i, COL_EXT), "tga");
                EXPECT_EQ(dlg.Document().Table().GetCell(i, COL_MULTIPLIER), "");
            }
        }
        ExpectEndRowLast();
        // Start may go up to the End row's own number, which is how a run is appended after the
        // last entry.
        EXPECT_EQ(dlg.GetSpin(IDC_START)->Upper(), Rows());
        EXPECT_TRUE(dlg.Document().IsModified());
        EXPECT_GT(platform.m_nWaitCursorsShown, 0);
    }
}

TEST_F(AddReplace, AddIsOneInsertionAndRepaintsTheSelection) {
    Fill(4);
    TypeRun({{IDC_START, "2"}, {IDC_NUMBER, "3"}, {IDC_END, "4"}});
    NotificationLog observer;
    dlg.Document().Table().AddObserver(&observer);
    Click(IDC_EDIT_ADD);
    // The dialog belongs to the fixture and outlives this local observer, so it is taken off the
    // table before the test ends.
    dlg.Document().Table().RemoveObserver(&observer);
    EXPECT_EQ(observer.inserts, (std::vector<std::pair<int, int>>{{1, 3}}));
    // The rows after the run are renumbered and the selection repainted in
    // one change.
    EXPECT_EQ(observer.nChanges, 1);
    // Indexes 4 to 6 are e2, e3 and e4, pushed down by the three new rows. The run at 1 to 3 was
    // reported by the insertion, and the End row at 7 has no number to rewrite.
    EXPECT_EQ(observer.cells, (std::vector<std::pair<int, int>>{{4, 6}}));
    EXPECT_EQ(observer.selections.size(), 1u);
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"e1", "walk000", "walk001", "walk002", "e2", "e3", "e4"}));
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{2, 3, 4}));
    ExpectEndRowLast();
}

// The multiplier is compared with 1 by value, so "01" gives an empty cell as "1" does, while other
// texts go into the cell as typed. Only the cells change: the field and the form's values still
// hold what was typed.
TEST_F(AddReplace, MultiplierOneGivesEmptyCellsAndTheFieldKeepsItsText) {
    const std::pair<const char*, const char*> cases[] = {
        {"1", ""}, {"01", ""}, {"2", "2"}, {"0", "0"}, {"999", "999"}};
    for (auto [pszTyped, pszCell] : cases) {
        SCOPED_TRACE(pszTyped);
        dlg.ResetDocument();
        TypeRun({{IDC_NUMBER, "2"}, {IDC_MULTIPLIER, pszTyped}});
        Click(IDC_EDIT_ADD);
        EXPECT_EQ(Column(COL_MULTIPLIER), (std::vector<std::string>{pszCell, pszCell}));
        EXPECT_EQ(Text(IDC_MULTIPLIER), pszTyped);
        EXPECT_EQ(dlg.GetForm().Values().strMultiplier, pszTyped);
    }
}

struct DigitCase {
    Fields fields;
    bool bDecrement;
    bool bRuns;
};

// Two things must fit in Digits: the count of entries and each frame number. The count alone can
// refuse a run: ten entries from frame 0 end at frame 9, which fits one digit, but 10 itself does
// not. The frames alone can too: three entries with Every Nth 500 end at frame 1000, which is too
// long for three digits.
TEST_F(AddReplace, DigitCheckCoversTheCountAndEveryFrameNumber) {
    const DigitCase cases[] = {
        {{{IDC_DIGITS, "1"}, {IDC_NUMBER, "9"}}, false, true},
        {{{IDC_DIGITS, "1"}, {IDC_NUMBER, "10"}}, false, false},
        {{{IDC_DIGITS, "4"}, {IDC_NUMBER, "9999"}}, false, true},
        {{{IDC_DIGITS, "4"}, {IDC_NUMBER, "10000"}}, false, false},
        {{{IDC_DIGITS, "5"}, {IDC_NUMBER, "10000"}}, false, true},
        {{{IDC_DIGITS, "9"}, {IDC_NUMBER, "3"}}, false, true},
        // A frame number longer than the field is refused even when the
        // count fits, also where the count is not checked.
        {{{IDC_DIGITS, "1"}, {IDC_FIRST_FRAME, "5"}, {IDC_NUMBER, "5"}}, false, true},
        {{{IDC_DIGITS, "1"}, {IDC_FIRST_FRAME, "5"}, {IDC_NUMBER, "6"}}, false, false},
        {{{IDC_DIGITS, "3"}, {IDC_FIRST_FRAME, "995"}, {IDC_NUMBER, "5"}}, false, true},
        {{{IDC_DIGITS, "3"}, {IDC_FIRST_FRAME, "996"}, {IDC_NUMBER, "5"}}, false, false},
        {{{IDC_DIGITS, "3"}, {IDC_NUMBER, "3"}, {IDC_EVERY_NTH, "500"}}, false, false},
        // 2 x 2147483647 wraps to -2 in 32 bits, which would fit.
        {{{IDC_DIGITS, "9"}, {IDC_NUMBER, "3"}, {IDC_EVERY_NTH, "2147483647"}}, false, false},
        {{{IDC_DIGITS, "5"},
          {IDC_FIRST_FRAME, "32766"},
          {IDC_NUMBER, "2"},
          {IDC_EVERY_NTH, "99999"}},
         false,
         false},
        // Decrement's first frame grows with Start.
        {{{IDC_DIGITS, "1"}, {IDC_START, "8"}, {IDC_NUMBER, "3"}}, true, true},
        {{{IDC_DIGITS, "1"}, {IDC_START, "9"}, {IDC_NUMBER, "3"}}, true, false},
        // Digits 0 holds no frame number.
        {{{IDC_DIGITS, "0"}, {IDC_NUMBER, "1"}}, false, false},
        {{{IDC_DIGITS, "0"}, {IDC_NUMBER, "0"}}, false, true},
        // A negative frame's sign counts as one of its characters.
        {{{IDC_DIGITS, "2"}, {IDC_FIRST_FRAME, "-9"}, {IDC_NUMBER, "1"}}, false, true},
        {{{IDC_DIGITS, "2"}, {IDC_FIRST_FRAME, "-10"}, {IDC_NUMBER, "1"}}, false, false},
    };
    for (const DigitCase& c : cases) {
        std::string strTrace;
        for (const auto& [nId, strText] : c.fields)
            strTrace += std::to_string(nId) + "=" + strText + " ";
        SCOPED_TRACE(strTrace + (c.bDecrement ? "decrement" : ""));
        // A case types only some of the fields, so it relies on the reset to put back the others;
        // the Every Nth of 99999 in one case would otherwise spoil the cases after it.
        dlg.ResetDocument();
        Fill(9);
        const std::vector<std::string> before = Titles();
        // Set to 0 after the table is filled, so that a refused Add can be seen to show no wait
        // cursor at all.
        platform.m_nWaitCursorsShown = 0;
        TypeRun(c.fields);
        Decrement(c.bDecrement);
        if (!c.bRuns) platform.ExpectMessage(kDigitsMessage, "Add Error");
        Click(IDC_EDIT_ADD);
        if (c.bRuns) {
            EXPECT_TRUE(dlg.Document().IsModified());
            // The 10 rows are the nine filled entries and the End row. With Number 0 the count
            // stays at 10, yet the command has run and the document is modified.
            EXPECT_EQ(Rows(), 10 + dlg.GetForm().Values().nNumber);
        } else {
            EXPECT_EQ(Titles(), before);
            EXPECT_FALSE(dlg.Document().IsModified());
            EXPECT_EQ(platform.m_nWaitCursorsShown, 0);
        }
    }
}

// The last case breaks both rules: its prefix is empty and Digits 0 can not hold a frame. Only the
// prefix message is expected, which fixes the order of the checks.
TEST_F(AddReplace, PrefixAndExtensionAreRequiredBeforeTheDigitCheck) {
    const Fields cases[] = {
        {{IDC_PREFIX, ""}},
        {{IDC_EXT, ""}},
        {{IDC_PREFIX, ""}, {IDC_EXT, ""}},
        {{IDC_PREFIX, ""}, {IDC_DIGITS, "0"}},
    };
    Fill(2);
    for (const Fields& fields : cases) {
        // There is no reset between these cases. TypeRun types Prefix, Ext and Digits anew each
        // time, so a field emptied by one case is filled again for the next.
        TypeRun(fields);
        Type(IDC_NUMBER, "3");
        platform.ExpectMessage(kPrefixMessage, "Error - Add");
        Click(IDC_EDIT_ADD);
        EXPECT_EQ(Titles(), (std::vector<std::string>{"e1", "e2"}));
    }
    EXPECT_FALSE(dlg.Document().IsModified());
    EXPECT_EQ(platform.m_nWaitCursorsShown, 0);
    EXPECT_EQ(platform.m_messages.size(), 4u);
}

// With Number 0 nothing is inserted, but the entries from Start on are still renumbered. Start is
// 2, so the "x" in entry 1 stays and the "y" in entry 3 becomes "3". The selection is then painted
// from Start to End.
TEST_F(AddReplace, NumberZeroRenumbersFromStartAndMarksModified) {
    Fill(4);
    dlg.Document().Table().SetCell(0, COL_NUMBER, "x");
    dlg.Document().Table().SetCell(2, COL_NUMBER, "y");
    TypeRun({{IDC_START, "2"}, {IDC_NUMBER, "0"}, {IDC_END, "3"}});
    Click(IDC_EDIT_ADD);
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"x", "2", "3", "4"}));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"e1", "e2", "e3", "e4"}));
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(dlg.Document().IsModified());
}

// A run cut short keeps its first rows as the full run would have them; it is not worked out again
// for the smaller count. With Decrement, 20 entries at Start 2 count down from 0 + 1 + 19 = 20, so
// the twelfth and last one that fits is frame 9, not frame 1.
TEST_F(AddReplace, FullTableKeepsTheRowsThatFitAndSaysHowMany) {
    struct Case {
        int nRoom;
        bool bDecrement;
        std::vector<std::string> added;
    };
    const Case cases[] = {
        {12, false, {"walk000", "walk001", "walk011"}},
        {12, true, {"walk020", "walk019", "walk009"}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nRoom) + (c.bDecrement ? " decrement" : ""));
        dlg.ResetDocument();
        Fill(2);
        // The capacity counts the End row as well: two entries make three rows, so with room for
        // 12 the table is full at 15.
        dlg.Document().Table().SetCapacity(Rows() + c.nRoom);
        TypeRun({{IDC_START, "2"}, {IDC_NUMBER, "20"}});
        Decrement(c.bDecrement);
        platform.ExpectMessage(
            "Can not add any more entries. Only" + std::to_string(c.nRoom) + " entry(s) were added",
            "Add Error");
        Click(IDC_EDIT_ADD);
        ASSERT_EQ(Rows(), 3 + c.nRoom);
        const std::vector<std::string> titles = Titles();
        EXPECT_EQ(titles.front(), "e1");
        EXPECT_EQ(titles.back(), "e2");
        if (!c.added.empty()) {
            EXPECT_EQ(titles[1], c.added[0]);
            EXPECT_EQ(titles[2], c.added[1]);
            // The run begins at index 1, after e1, so its last row sits at index nRoom.
            EXPECT_EQ(titles[c.nRoom], c.added[2]);
            for (int i = 1; i <= c.nRoom; ++i)
                EXPECT_EQ(dlg.Document().Table().GetCell(i, COL_EXT), "tga") << i;
        }
        ExpectEndRowLast();
        EXPECT_EQ(dlg.GetSpin(IDC_START)->Upper(), Rows());
        // The document counts as modified even with no room at all, when the titles are still e1
        // and e2.
        EXPECT_TRUE(dlg.Document().IsModified());
    }
}

// The message of an Add that filled the table is shown before the entries
// below the run are numbered: behind it they still read their old numbers,
// and once it is answered every entry reads its place.
TEST_F(AddReplace, FullTableMessageShowsTheOldNumbersBelowTheRun) {
    Fill(4);
    dlg.Document().Table().SetCapacity(Rows() + 2);
    TypeRun({{IDC_START, "2"}, {IDC_NUMBER, "5"}});
    std::vector<std::string> behind;
    // The function given here runs while the message is up, so it sees the table in the middle of
    // the command.
    platform.ExpectMessage("Can not add any more entries. Only2 entry(s) were added", "Add Error",
                           MsgResult::Ok, [&] { behind = Numbers(); });
    Click(IDC_EDIT_ADD);
    // The two new rows already read their places, 2 and 3, while e2, e3 and e4 below them still
    // read 2, 3 and 4 from before the insertion.
    EXPECT_EQ(behind, (std::vector<std::string>{"1", "2", "3", "2", "3", "4"}));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"e1", "walk000", "walk001", "e2", "e3", "e4"}));
    ExpectEndRowLast();
}

// Every Nth spaces both the rows and the frames: from Start 2 with a step of 2, entries 2, 4 and 6
// get frames 10, 12 and 14. Decrement follows the same rule as in Add: the lowest frame is 10 +
// Start - 1 = 11, so the entries get 15, 13 and 11.
TEST_F(AddReplace, ReplaceWritesEveryNthRowOfTheRange) {
    const std::pair<bool, std::vector<std::string>> cases[] = {
        {false, {"e1", "x0010", "e3", "x0012", "e5", "x0014"}},
        {true, {"e1", "x0015", "e3", "x0013", "e5", "x0011"}},
    };
    for (const auto& [bDecrement, after] : cases) {
        SCOPED_TRACE(bDecrement ? "decrement" : "ascending");
        dlg.ResetDocument();
        Fill(6);
        TypeRun({{IDC_PREFIX, "x"},
                 {IDC_DIGITS, "4"},
                 {IDC_MULTIPLIER, "2"},
                 {IDC_FIRST_FRAME, "10"},
                 {IDC_START, "2"},
                 {IDC_NUMBER, "3"},
                 {IDC_EVERY_NTH, "2"},
                 {IDC_END, "6"}});
        Decrement(bDecrement);
        NotificationLog observer;
        dlg.Document().Table().AddObserver(&observer);
        platform.ExpectMessage(kReplaceQuestion, "Warning", MsgResult::Yes);
        Click(IDC_EDIT_REPLACE);
        dlg.Document().Table().RemoveObserver(&observer);
        EXPECT_EQ(Titles(), after);
        EXPECT_EQ(Column(COL_MULTIPLIER), (std::vector<std::string>{"", "2", "", "2", "", "2"}));
        // The whole command is reported as one change from the first written row to the last, with
        // the untouched rows between them included.
        EXPECT_EQ(observer.cells, (std::vector<std::pair<int, int>>{{1, 5}}));
        EXPECT_TRUE(observer.inserts.empty());
        EXPECT_EQ(SelectedEntries(), (std::vector<int>{2, 4, 6}));
        ExpectEndRowLast();
        EXPECT_TRUE(dlg.Document().IsModified());
    }
}

// The extension and multiplier are checked along with the title, since nothing of the comment may
// remain in the row once it holds a file.
TEST_F(AddReplace, ReplaceOverACommentRowMakesItAFileEntry) {
    Fill({"e1", ";note", "e3"});
    TypeRun({{IDC_START, "2"}, {IDC_NUMBER, "1"}, {IDC_END, "2"}, {IDC_MULTIPLIER, "3"}});
    platform.ExpectMessage(kReplaceQuestion, "Warning", MsgResult::Yes);
    Click(IDC_EDIT_REPLACE);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"e1", "walk000", "e3"}));
    EXPECT_EQ(dlg.Document().Table().GetCell(1, COL_EXT), "tga");
    EXPECT_EQ(dlg.Document().Table().GetCell(1, COL_MULTIPLIER), "3");
    EXPECT_FALSE(dlg.Document().Table().Rows()[1].IsComment());
}

// A range that touches the End row is refused without a question, and the document stays
// unmodified. Otherwise End is the limit, whatever Number says: with Start 3, End 4 and Number 10,
// only entries 3 and 4 are written.
TEST_F(AddReplace, ReplaceNeverReachesTheEndRow) {
    struct Case {
        const char* pszName;
        Fields fields;
        bool bAsks;
        std::vector<std::string> after;
    };
    // A row that is passed over still uses up its frame. In the Start 0 case, frame 0 belongs to
    // the place before entry 1, so entries 1 and 2 get frames 1 and 2.
    const Case cases[] = {
        {"Start at the End row",
         {{IDC_START, "5"}, {IDC_END, "5"}},
         false,
         {"e1", "e2", "e3", "e4"}},
        {"End at the End row", {{IDC_START, "1"}, {IDC_END, "5"}}, false, {"e1", "e2", "e3", "e4"}},
        {"End past the End row",
         {{IDC_START, "1"}, {IDC_END, "9"}},
         false,
         {"e1", "e2", "e3", "e4"}},
        {"Number out of step with End",
         {{IDC_START, "3"}, {IDC_END, "4"}, {IDC_NUMBER, "10"}},
         true,
         {"e1", "e2", "walk000", "walk001"}},
        {"Every Nth out of step with End",
         {{IDC_START, "1"}, {IDC_END, "3"}, {IDC_NUMBER, "3"}, {IDC_EVERY_NTH, "2"}},
         true,
         {"walk000", "e2", "walk002", "e4"}},
        {"Every Nth 0 writes consecutive rows",
         {{IDC_START, "2"}, {IDC_END, "3"}, {IDC_NUMBER, "2"}, {IDC_EVERY_NTH, "0"}},
         true,
         {"e1", "walk000", "walk001", "e4"}},
        {"Start 0 passes over the row before entry 1",
         {{IDC_START, "0"}, {IDC_END, "2"}, {IDC_NUMBER, "3"}},
         true,
         {"walk001", "walk002", "e3", "e4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        dlg.ResetDocument();
        Fill(4);
        TypeRun(c.fields);
        if (c.bAsks) platform.ExpectMessage(kReplaceQuestion, "Warning", MsgResult::Yes);
        Click(IDC_EDIT_REPLACE);
        EXPECT_EQ(Titles(), c.after);
        EXPECT_EQ(Rows(), 5);
        ExpectEndRowLast();
        EXPECT_EQ(dlg.Document().IsModified(), c.bAsks ? 1 : 0);
        EXPECT_EQ(platform.m_messages.size(), c.bAsks ? 1u : 0u);
        // The recorded messages pile up over the whole test, so they are cleared here to let each
        // case count its own.
        platform.m_messages.clear();
    }
}

// The answer No ends the command before the prefix is looked at, so the first click shows one
// message. Yes on the second click leads to the prefix error, which makes three in all. Neither
// click changes the table.
TEST_F(AddReplace, ReplaceAsksBeforeItChecksThePrefix) {
    Fill(3);
    TypeRun({{IDC_PREFIX, ""}, {IDC_START, "1"}, {IDC_END, "2"}, {IDC_NUMBER, "2"}});
    platform.ExpectMessage(kReplaceQuestion, "Warning", MsgResult::No);
    Click(IDC_EDIT_REPLACE);
    platform.ExpectMessage(kReplaceQuestion, "Warning", MsgResult::Yes);
    platform.ExpectMessage(kPrefixMessage, "Error - Add");
    Click(IDC_EDIT_REPLACE);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"e1", "e2", "e3"}));
    EXPECT_FALSE(dlg.Document().IsModified());
    ASSERT_EQ(platform.m_messages.size(), 3u);
    EXPECT_EQ(platform.m_messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(platform.m_messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(platform.m_messages[2].icon, MsgIcon::Error);
}

// After each button a field that it must not touch is read as well. The Add at the end shows that
// the defaults reach the command: four digits in "walk0000" and an empty multiplier cell for 1.
TEST_F(AddReplace, DefaultButtonsSetOnlyTheirFields) {
    Fill(2);
    TypeRun({{IDC_DIGITS, "2"}, {IDC_MULTIPLIER, "7"}, {IDC_FIRST_FRAME, "9"}});
    Click(IDC_DIGITS_DEFAULT);
    EXPECT_EQ(Text(IDC_DIGITS), "4");
    EXPECT_EQ(Text(IDC_MULTIPLIER), "7");
    Click(IDC_MULTIPLIER_DEFAULT);
    EXPECT_EQ(Text(IDC_MULTIPLIER), "1");
    EXPECT_EQ(Text(IDC_FIRST_FRAME), "9");
    Click(IDC_FIRST_FRAME_DEFAULT);
    EXPECT_EQ(Text(IDC_FIRST_FRAME), "0");
    EXPECT_EQ(Text(IDC_DIGITS), "4");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"e1", "e2"}));
    EXPECT_FALSE(dlg.Document().IsModified());
    // With two entries, 3 is the number of the End row, so the new entry is appended.
    Type(IDC_START, "3");
    Click(IDC_EDIT_ADD);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"e1", "e2", "walk0000"}));
    EXPECT_EQ(Column(COL_MULTIPLIER).back(), "");
}

// Zeros fill the text from the left up to the given width, and there is no result when the text is
// longer. The sign is part of the text, so -5 in three places gives "0-5" and -100 does not fit.
// Even frame 0 needs one place. 4294967296 is 2 to the 32nd, which a 32-bit frame number would
// turn into 0.
TEST(PadFrameNumber, RightAlignsInExactlyTheDigits) {
    const std::tuple<std::int64_t, int, std::optional<std::string>> cases[] = {
        {7, 4, "0007"},    {123, 4, "0123"}, {5, 1, "5"},
        {9999, 4, "9999"}, {10000, 4, {}},   {0, 0, {}},
        {-5, 3, "0-5"},    {-100, 3, {}},    {4294967296, 10, "4294967296"},
    };
    for (const auto& [nFrame, nDigits, expected] : cases)
        EXPECT_EQ(PadFrameNumber(nFrame, nDigits), expected) << nFrame << " in " << nDigits;
}

// Here 1st Frame 1, Start 4 and Every Nth 3 work together: the lowest frame is 1 + 4 - 1 = 4, and
// three entries counting down give 10, 7 and 4. The multiplier "01" again ends as an empty cell.
TEST(GenerateRun, GivesTheEntriesAddInsertsWithoutAnEditor) {
    RunRequest run;
    run.strPrefix = "f";
    run.strExt = "png";
    run.nDigits = 2;
    run.strMultiplier = "01";
    run.nFirstFrame = 1;
    run.nNumber = 3;
    run.nEveryNth = 3;
    run.bDecrement = true;
    run.nStart = 4;
    ASSERT_EQ(CheckRun(run), RunCheck::Ok);
    // Inserted at Start, the numbered rows read Start + k.
    EntryTable table;
    table.ReplaceAll({Entry::MakeNumbered("a", "tga"), Entry::MakeNumbered("b", "tga"),
                      Entry::MakeNumbered("c", "tga"), Entry::Make("End >")});
    // Start counts from 1 and rows from 0, so the run goes in at index 3, just above the End row.
    table.InsertRows(run.nStart - 1, GenerateRun(run));
    using Cells = std::array<std::string, kColumnCount>;
    std::vector<Cells> cells;
    for (int i = run.nStart - 1; i < run.nStart - 1 + run.nNumber; ++i)
        cells.push_back({table.GetCell(i, COL_NUMBER), table.GetCell(i, COL_TITLE),
                         table.GetCell(i, COL_EXT), table.GetCell(i, COL_MULTIPLIER)});
    EXPECT_EQ(cells,
              (std::vector<Cells>{
                  {"4", "f10", "png", ""}, {"5", "f07", "png", ""}, {"6", "f04", "png", ""}}));
    // Frame 10 no longer fits. GenerateRun then gives no entries at all, not just those that fit,
    // even when CheckRun was not called first.
    run.nDigits = 1;
    EXPECT_TRUE(GenerateRun(run).empty());
}

}  // namespace
}  // namespace fw::test
